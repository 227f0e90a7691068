#include "wizard/win32/wizard_window.h"

#include <utility>

#include "decor/win32/win32_shadow_windows.h"
#include "wizard/handler_boundary.h"

namespace zsetup {

Outcome<std::unique_ptr<WizardWindow>> WizardWindow::Open(Win32Platform& platform, ui::Form& form,
                                                          ui::PictureDecoder decode_picture) {
    std::unique_ptr<WizardWindow> window(new WizardWindow(platform, form));
    WizardWindow* self = window.get();
    ui::ViewOptions options;
    options.decode_picture = std::move(decode_picture);
    // The handlers show their own errors; anything else that comes through
    // is shown here, and the window stays where it was.
    options.on_error = [self](const Fault& fault) { self->Say(fault); };
    // The shadow writes into the form when it detaches: it goes first.
    options.on_closing = [self] { self->shadow_.reset(); };
    auto view = ui::Win32View::Open(form, options);
    if (!view) return view.fault();
    window->view_ = std::move(*view);
    platform.dialogs.SetOwner(window->view_->window(form));
    return window;
}

WizardWindow::~WizardWindow() {
    shadow_.reset();
    platform_.dialogs.SetOwner(nullptr);
}

void WizardWindow::Say(const Fault& fault) {
    platform_.dialogs.ShowMessage(UserTextOf(fault), form_.application_title(), kMbOk | kMbIconError);
}

void WizardWindow::AttachShadow(ui::Form& form) {
    auto windows = std::make_unique<Win32ShadowWindows>(*view_, [this](const Fault& fault) { Say(fault); });
    shadow_ = std::make_unique<TFormShadow>(std::move(windows));
    shadow_->SetForm(&form);
    shadow_->SetActive(true);
}

void WizardWindow::Run() {
    // Every failure went to Say as it came: the loop ends with none.
    if (!form_.terminated()) static_cast<void>(view_->Run());
}

}  // namespace zsetup
