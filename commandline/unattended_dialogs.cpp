/*
 * Both dialog classes answer the same three calls: LoggedDialogs records the text and then passes
 * the whole call, caption and flags included, to the wrapped Dialogs, while SilentDialogs decides
 * alone from the flags or its answer map and stops the program through FailProgram where neither
 * gives an answer.
 */
#include "commandline/unattended_dialogs.h"

#include "base/program_fault.h"

namespace zsetup {

int LoggedDialogs::ShowMessage(const std::string& text, const std::string& caption, std::uint32_t flags) {
    log_.Message(text);
    return shown_.ShowMessage(text, caption, flags);
}

int LoggedDialogs::Ask(Question question, const std::string& text, const std::string& caption, std::uint32_t flags) {
    log_.Message(text);
    return shown_.Ask(question, text, caption, flags);
}

int LoggedDialogs::Confirm(const std::string& text) {
    log_.Message(text);
    return shown_.Confirm(text);
}

int SilentDialogs::ShowMessage(const std::string& text, const std::string&, std::uint32_t flags) {
    // kMbYesNo marks a box that needs a choice, and with no question name there is no entry to
    // look up, so the run stops instead of picking a button.
    if (flags & kMbYesNo) FailProgram("a question without a name in an unattended run: " + text);
    return kIdOk;
}

int SilentDialogs::Ask(Question question, const std::string& text, const std::string&, std::uint32_t) {
    // The lookup is by name only; the text and caption play no part in which answer is returned.
    const auto it = answers_.find(question.name);
    if (it == answers_.end())
        FailProgram(std::string("no answer for an unattended run to \"") + question.name + "\": " + text);
    return it->second;
}

int SilentDialogs::Confirm(const std::string& text) {
    FailProgram("the close confirmation in an unattended run: " + text);
}

}  // namespace zsetup
