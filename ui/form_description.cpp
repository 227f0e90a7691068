/*
 * Turns a FormDescription's rows into a widget tree under a new Form, setting each control's
 * bounds, caption, font, colour and flags in row order. A row may only name a parent that is
 * already built, and names must be unique across the whole form.
 */
#include "ui/form_description.h"

#include <string>

#include "base/program_fault.h"

namespace zsetup::ui {

std::unique_ptr<Form> BuildForm(const FormDescription& description) {
    auto form = std::make_unique<Form>(description.name);
    form->SetBounds(description.bounds);
    form->SetFont(description.font);
    form->SetColour(description.colour);
    for (const ControlRow& c : description.controls) {
        // Parents are looked up by name among the rows already added, which is why a parent row
        // must come first.
        Widget* parent = c.parent ? form->FindOrNull(c.parent) : form.get();
        if (!parent) FailProgram(std::string("control ") + c.name + " comes before its parent " + c.parent);
        if (form->FindOrNull(c.name)) FailProgram(std::string("two controls named ") + c.name);
        Widget& w = parent->Add(std::make_unique<Widget>(c.kind, c.name, parent));
        w.SetBounds(c.bounds);
        // A null caption becomes empty text.
        w.SetCaption(c.caption ? c.caption : "");
        if (c.font) w.SetFont(*c.font);
        // For a link label the row's colour is its hot colour, so its background keeps the
        // inherited default.
        if (c.kind == Kind::LinkLabel) w.hot_colour = c.colour;
        else w.SetColour(c.colour);
        w.SetVisible(!(c.flags & kHidden));
        w.SetEnabled(!(c.flags & kDisabled));
        w.SetChecked(c.flags & kChecked);
        w.word_wrap = c.flags & kWordWrap;
        w.hand_cursor = c.flags & kHandCursor;
        w.hidden_tabs = c.flags & kHiddenTabs;
        // Pages start hidden; the page control shows the active one.
        if (c.kind == Kind::Page) w.SetVisible(false);
    }
    return form;
}

}  // namespace zsetup::ui
