// The uninstaller's entry: DLLs from System32 only, COM for the user-interface
// thread, the real OS seam, and the window when the command line asks for one.
#include <windows.h>

#include <string>

#include "base/win32/com.h"
#include "base/win32/system_dlls.h"
#include "commandline/command_line_answers.h"
#include "platform/win32/win32_platform.h"
#include "text/gbk.h"
#include "text/win32/wide_text.h"
#include "uninstall/self_removal.h"
#include "uninstall/uninstaller_program.h"
#include "wizard/win32/program_edge.h"
#include "wizard/win32/wizard_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Called first, before any later step here can load a DLL.
    zsetup::SearchSystem32Only();
    zsetup::ComApartment com;
    zsetup::Win32Platform platform;
    // The GBK text is what the option parser and the uninstaller take.
    const std::string line = zsetup::WideToGbk(GetCommandLineW());
    // The running uninstaller's own folder is taken as the product's install folder.
    const std::string folder = zsetup::FolderOf(platform.processes.CurrentProgram());
    // The installed maker's caption is ready before anything can fail, so every edge box carries
    // it.
    const std::string caption = zsetup::InstalledMakerLines(platform.files, folder).caption;
    // Lives until wWinMain returns. When the command line asks for silence, a fault leaves with
    // exit code 1 and shows no box.
    const zsetup::ProgramEdge edge(
        platform, caption, zsetup::AsksForSilence(line, zsetup::ParseCommandLine(line, zsetup::UninstallerOptions())));
    // In the window path, Start runs before the shadow is attached. The shadow is skipped when
    // Start already ended the form, for example over a missing record.
    return zsetup::RunUninstaller(line, platform.seam, [&](zsetup::TUninstallForm& uninstaller) {
        auto window = zsetup::WizardWindow::Open(platform, uninstaller.form());
        if (!window) return zsetup::SayAtTheEdge(platform, caption, window.fault());
        uninstaller.Start();
        if (!uninstaller.form().terminated()) (*window)->AttachShadow(uninstaller.form());
        (*window)->Run();
    });
}
