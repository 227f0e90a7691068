// The real window a wizard program runs in: the view of its form with
// pictures decoded by the decoder it is given, every error a handler lets through shown in a box, the
// message boxes owned by the form, and the drop shadow, attached when the
// program asks and detached and destroyed before the windows go.
#pragma once

#include <memory>

#include "base/outcome.h"
#include "decor/form_shadow.h"
#include "platform/win32/win32_platform.h"
#include "ui/form.h"
#include "ui/win32/win32_view.h"

namespace zsetup {

class WizardWindow {
public:
    // Without a decoder the form's pictures show nothing: the uninstaller has
    // none, and so links no JPEG decoder. The fault when the windows cannot
    // be made.
    static Outcome<std::unique_ptr<WizardWindow>> Open(Win32Platform& platform, ui::Form& form,
                                                       ui::PictureDecoder decode_picture = {});
    ~WizardWindow();
    WizardWindow(const WizardWindow&) = delete;
    WizardWindow& operator=(const WizardWindow&) = delete;

    // Attaches the drop shadow to the form and switches it on.
    void AttachShadow(ui::Form& form);
    // The message loop until the form terminates, unless it did already.
    void Run();

private:
    WizardWindow(Win32Platform& platform, ui::Form& form) : platform_(platform), form_(form) {}
    // In a box over the form, and the window stays where it was.
    void Say(const Fault& fault);

    Win32Platform& platform_;
    ui::Form& form_;
    std::unique_ptr<TFormShadow> shadow_;
    std::unique_ptr<ui::Win32View> view_;
};

}  // namespace zsetup
