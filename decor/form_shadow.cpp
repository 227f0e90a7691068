/*
 * Hooks a form's window procedure so the owner's position messages drive the shadow. While a
 * change is pending, the shadow is hidden if the owner is hidden or not in the normal state. After
 * a change, the image is rebuilt unless the owner is maximized, the shadow is placed below the
 * owner at an offset, and it is shown or hidden by Active. SetForm and SetActive never draw
 * themselves; they provoke a frame-changed SetWindowPos so the same notification path does the
 * work. Every window call goes through the owned ShadowWindows.
 */
#include "decor/form_shadow.h"

#include <utility>

namespace zsetup {

TFormShadow::TFormShadow(std::unique_ptr<ShadowWindows> windows) : windows_(std::move(windows)) {}

TFormShadow::~TFormShadow() { SetForm(nullptr); }

void TFormShadow::SetForm(ui::Form* form) {
    if (form == Form) return;
    // Written back even when the form had none: our procedure must not stay
    // behind in a form we no longer watch.
    if (Form) Form->SetWindowProc(std::exchange(SavedWindowProc, nullptr));
    Form = form;
    if (Form) {
        // The form's current procedure is kept, and every message, the two position messages
        // included, is still passed on to it.
        SavedWindowProc = Form->window_proc();
        Form->SetWindowProc([this](const ui::Message& m) { return FormWndProc(m); });
    }
    // A new owner may differ in size or outline, so the next position change redraws even if the
    // bitmap size happens to match.
    NeedsRebuild = true;
    RequestUpdate();
}

void TFormShadow::SetActive(bool value) {
    if (value == Active) return;
    Active = value;
    RequestUpdate();
}

// Every update runs from the owner's own position notifications.
void TFormShadow::RequestUpdate() {
    if (!Form || !windows_->OwnerExists(*Form)) return;
    windows_->UpdateOwner(*Form, swp::NoSize | swp::NoMove | swp::NoZOrder | swp::NoActivate | swp::FrameChanged);
}

std::intptr_t TFormShadow::FormWndProc(const ui::Message& m) {
    switch (m.id) {
    case kWmWindowPosChanging: return FormPosChanging(m);
    case kWmWindowPosChanged: return FormPosChanged(m);
    default: return SavedWindowProc(m);
    }
}

std::intptr_t TFormShadow::FormPosChanging(const ui::Message& m) {
    const std::intptr_t result = SavedWindowProc(m);
    const WindowPosition pos = windows_->ReadWindowPos(m.lparam);
    if (windows_->OwnerState(*Form) != WindowState::Normal || (pos.flags & swp::HideWindow))
        windows_->PlaceShadow(*Form, true, 0, 0, 0, 0, swp::NoSize | swp::NoMove | swp::NoActivate | swp::HideWindow);
    return result;
}

std::intptr_t TFormShadow::FormPosChanged(const ui::Message& m) {
    const std::intptr_t result = SavedWindowProc(m);
    WindowPosition pos = windows_->ReadWindowPos(m.lparam);
    // With NoMove the record's x and y are not the window's position, so the owner's current
    // corner is read instead.
    if (pos.flags & swp::NoMove) {
        const OwnerBounds b = windows_->Bounds(*Form);
        pos.x = b.left;
        pos.y = b.top;
    }
    const WindowState state = windows_->OwnerState(*Form);
    if (state != WindowState::Maximized) RebuildShadow();
    // The bitmap's corner lies one margin up and left of the owner, so moving by offset minus
    // margin leaves the shadow offset pixels down and right; at 96 dpi that is 3 - 16 = -13.
    const int shift = scale_.Length(ShadowOffset) - scale_.Length(kShadowMargin);
    windows_->PlaceShadow(*Form, true, pos.x + shift, pos.y + shift, ShadowBitmap.width(), ShadowBitmap.height(),
                          swp::NoActivate);
    const unsigned show = Active && state == WindowState::Normal ? swp::ShowWindow : swp::HideWindow;
    windows_->PlaceShadow(*Form, false, 0, 0, 0, 0, show | swp::NoActivate | swp::NoZOrder | swp::NoMove | swp::NoSize);
    return result;
}

void TFormShadow::RebuildShadow() {
    if (!Active || !Form || !windows_->OwnerExists(*Form)) return;
    const OwnerBounds b = windows_->Bounds(*Form);
    const ui::DpiScale scale = windows_->Scale(*Form);
    const int margin = scale.Length(kShadowMargin);
    const int width = b.width + 2 * margin, height = b.height + 2 * margin;
    if (ShadowBitmap.width() != width || ShadowBitmap.height() != height || scale != scale_) {
        scale_ = scale;
        NeedsRebuild = true;
        ShadowBitmap = BgraImage(width, height);
    }
    if (!NeedsRebuild) return;
    NeedsRebuild = false;
    windows_->DrawOutline(*Form, ShadowBitmap, margin);
    BlurShadow(ShadowBitmap, kShadowBlurPasses, scale);
    PushLayer();
    ++builds_;
}

// The mask's blue byte becomes each pixel's alpha; the owner is opaque.
void TFormShadow::PushLayer() {
    Blend.SourceConstantAlpha = 255;
    PremultiplyShadow(ShadowBitmap, ShadowColor);
    windows_->PushImage(ShadowBitmap, Blend);
}

}  // namespace zsetup
