/*
 * Gives a widget's control ID as its index in the form's pre-order walk, taking the first name
 * that matches and failing the program when none does.
 */
#include "ui/control_ids.h"

#include "base/program_fault.h"

namespace zsetup::ui {

int ControlId(Widget& form, const std::string& name) {
    const std::vector<Widget*> all = PreOrder(form);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i]->name() == name) return static_cast<int>(i);
    FailProgram("no widget named " + name + " under " + form.name());
}

}  // namespace zsetup::ui
