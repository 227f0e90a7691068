/*
 * Decides which widgets keyboard focus can reach: a widget of a focusable kind that is visible,
 * enabled and at least partly inside its parent, with every ancestor meeting the same test.
 * TabOrder lists these in pre-order, NextTabStop steps forward or back from a widget and wraps
 * round, LabelBefore finds a label among a control's earlier siblings, and FirstReachable picks
 * the first named widget that is reachable.
 */
#include "ui/tab_order.h"

#include <algorithm>

namespace zsetup::ui {

namespace {

bool TakesFocus(Kind k) {
    return k == Kind::Edit || k == Kind::TextBox || k == Kind::CheckBox || k == Kind::LinkLabel ||
           k == Kind::PushButton || k == Kind::ImageButton;
}

// Within its parent's area: a control parked outside it is shown but not seen.
bool InsideParent(const Widget& w) {
    if (!w.parent()) return true;
    const Rect& b = w.bounds();
    const Rect& area = w.parent()->bounds();
    // An overlap test against the parent's size, with the child's left and top taken within the
    // parent's client area; e.g. a child at left -200 with width 150 ends at -50 and is outside.
    return b.left < area.width && b.top < area.height && b.left + b.width > 0 && b.top + b.height > 0;
}

bool Reachable(const Widget& w) {
    // Checks the widget itself and then each ancestor up to the root.
    for (const Widget* p = &w; p; p = p->parent())
        if (!p->visible() || !p->enabled() || !InsideParent(*p)) return false;
    return true;
}

bool IsTabStop(const Widget& w) { return TakesFocus(w.kind()) && Reachable(w); }

}  // namespace

std::vector<Widget*> TabOrder(Widget& root) {
    std::vector<Widget*> order;
    for (Widget* w : PreOrder(root))
        if (IsTabStop(*w)) order.push_back(w);
    return order;
}

Widget* NextTabStop(Widget& root, const Widget* from, bool backwards) {
    std::vector<Widget*> all = PreOrder(root);
    if (backwards) std::reverse(all.begin(), all.end());
    const std::size_t n = all.size();
    std::size_t at = static_cast<std::size_t>(std::find(all.begin(), all.end(), from) - all.begin());
    // With from absent or null, at becomes the last index, so step 1 wraps to index 0 and the
    // search starts at the first widget in the chosen direction.
    if (at == n) at = n - 1;  // none: start from the beginning
    // At most n steps visit every widget once, with from itself last, so a lone tab stop returns
    // itself.
    for (std::size_t step = 1; step <= n; ++step)
        if (IsTabStop(*all[(at + step) % n])) return all[(at + step) % n];
    return nullptr;
}

const Widget* LabelBefore(const Widget& w) {
    if (!w.parent()) return nullptr;
    const Widget* label = nullptr;
    for (const auto& sibling : w.parent()->children()) {
        // Gives the last Label sibling before w, which need not stand right before it; nullptr
        // when there is none or w is not among its parent's children.
        if (sibling.get() == &w) return label;
        if (sibling->kind() == Kind::Label) label = sibling.get();
    }
    return nullptr;
}

Widget* FirstReachable(Widget& root, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (Widget* w = root.FindOrNull(name); w && Reachable(*w)) return w;
    return nullptr;
}

}  // namespace zsetup::ui
