/*
 * Runs the installer from its command line: it parses the four options, decides whether the run is
 * silent, and sends every dialog through a log, answered from a fixed table when silent. A help or
 * unknown option ends the run before any wizard exists. Otherwise a TMainForm is built on a
 * Platform made of the same services but the logged dialogs, given the /D= folder when there is
 * one, and then either driven page by page by InstallSilently or handed to the caller's window
 * runner. The log is saved last, and only when /LOG= names a file.
 */
#include "installer/setup_program.h"

#include "commandline/command_line_answers.h"
#include "commandline/exit_codes.h"
#include "commandline/run_log.h"
#include "commandline/unattended_dialogs.h"
#include "installer/wizard_texts.h"
#include "package/maker_profile.h"

namespace zsetup {

const std::vector<OptionRule>& SetupOptions() {
    // Static, so the reference handed out stays valid for the whole run; /D= takes everything
    // after it on the line.
    static const std::vector<OptionRule> options = {{"/S", OptionRule::kFlag},
                                                    {"/?", OptionRule::kFlag},
                                                    {"/LOG=", OptionRule::kValue},
                                                    {"/D=", OptionRule::kRestOfLine}};
    return options;
}

MakerLines PackageMakerLines(Resources& resources) {
    const auto profile = resources.RcData(kMakerResource);
    // A package without the maker resource, or with one that does not read, falls back to the
    // built-in lines.
    if (!profile) return BuiltInMakerLines();
    const auto read = ReadMakerProfile(profile->data(), profile->size());
    return read ? MakerLinesOf(*read) : BuiltInMakerLines();
}

int InstallSilently(TMainForm& wizard) {
    wizard.FormCreate();
    // FormCreate may end the run itself or set a refusal; the wizard's own exit code is then
    // returned unchanged.
    if (wizard.form().terminated() || !wizard.refusal().empty()) return wizard.exit_code();
    // ChooseFolder ends the product's programs and checks the folder, which is either the /D=
    // preset or the recorded one.
    wizard.GoToFolderPage();
    if (!wizard.ChooseFolder()) return kExitBadFolder;
    // A failure that ends the run is said (into the log) and leaves page 4.
    if (!wizard.Install()) return kExitIncomplete;
    return kExitDone;
}

int RunSetup(std::string_view command_line, Platform& platform, const std::function<void(TMainForm&)>& run_window) {
    const CommandLine parsed = ParseCommandLine(command_line, SetupOptions());
    const bool silent = AsksForSilence(command_line, parsed);
    RunLog log;
    // Over an earlier install: yes; a payload failing its sum: no.
    SilentDialogs no_window({{kAskInstallOver.name, kIdYes}, {kAskDespiteChecksum.name, kIdNo}});
    // Logged either way: a silent run takes its answers from the table, a windowed one asks the
    // person.
    LoggedDialogs dialogs(silent ? static_cast<Dialogs&>(no_window) : platform.dialogs, log);
    Platform seam{platform.registry, platform.files,   platform.processes, platform.shell,
                  dialogs,           platform.network, platform.clock,     platform.resources};

    // Stays incomplete unless one of the paths below sets it.
    int code = kExitIncomplete;
    const std::string caption = PackageMakerLines(platform.resources).caption;
    if (const auto ended = AnswerHelpOrUnknown(parsed, dialogs, caption, texts::kSetupHelp)) {
        code = *ended;
    } else {
        TMainForm wizard(seam, log);
        if (parsed.Has("/D=")) wizard.PresetFolder(parsed.Value("/D="));
        if (silent) {
            code = InstallSilently(wizard);
        } else {
            run_window(wizard);
            code = wizard.exit_code();
        }
    }
    // The log was asked for: a run that cannot leave it has not done all it should.
    const std::string log_file = parsed.Value("/LOG=");
    if (!log_file.empty() && !log.Save(platform.files, log_file)) {
        dialogs.ShowMessage(texts::kLogNotWritten + log_file, caption, kMbOk | kMbIconWarning);
        if (code == kExitDone) code = kExitIncomplete;
    }
    return code;
}

}  // namespace zsetup
