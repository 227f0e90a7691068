/*
 * Holds the widget tree's state and tells the attached view of each change. Each setter goes
 * through Change, which stores a differing value and calls Notify; Notify finds the view by
 * walking up to the nearest ancestor that has one, so a tree without a view changes silently. Form
 * adds a title, a closing sequence and a window region on the same path, and PreOrder flattens a
 * tree into the order that control IDs and tabbing use.
 */
#include "ui/widget.h"

#include "base/program_fault.h"
#include "ui/form.h"

namespace zsetup::ui {
namespace {

void Walk(Widget& w, std::vector<Widget*>& out) {
    // The parent is pushed before its children, depth first.
    out.push_back(&w);
    for (auto& child : w.children()) Walk(*child, out);
}

}  // namespace

// The constructor does not add the widget to its parent; the caller must pass the same parent to
// Add, as BuildForm does.
Widget::Widget(Kind kind, std::string name, Widget* parent) : kind_(kind), name_(std::move(name)), parent_(parent) {}

// Ownership moves into children_; the returned reference stays valid while the parent lives,
// because the widget sits on the heap and does not move when the vector grows.
Widget& Widget::Add(std::unique_ptr<Widget> child) {
    children_.push_back(std::move(child));
    return *children_.back();
}

Widget* Widget::FindOrNull(const std::string& name) {
    // Depth first, this widget before its children, so among repeated names the one earliest in
    // pre-order wins.
    if (name_ == name) return this;
    for (auto& child : children_)
        if (Widget* found = child->FindOrNull(name)) return found;
    return nullptr;
}

Widget& Widget::Find(const std::string& name) {
    if (Widget* found = FindOrNull(name)) return *found;
    FailProgram("no widget named " + name + " under " + name_);
}

View* Widget::view() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (w->view_) return w->view_;
    return nullptr;
}

void Widget::AttachView(View* view) { view_ = view; }

void Widget::Notify(Property what) {
    if (View* v = view()) v->Changed(*this, what);
}

// Every setter: a change is stored and told to the view once; setting the
// value a widget already has tells nobody.
template <typename T>
void Widget::Change(T& field, T value, Property what) {
    if (field == value) return;
    field = std::move(value);
    Notify(what);
}

void Widget::SetCaption(std::string text) { Change(caption_, std::move(text), Property::Caption); }
void Widget::SetBounds(Rect r) { Change(bounds_, r, Property::Bounds); }
// Each of these goes through SetBounds, so changing one side notifies Bounds once and only when
// the result differs.
void Widget::SetWidth(int w) { SetBounds({bounds_.left, bounds_.top, w, bounds_.height}); }
void Widget::SetHeight(int h) { SetBounds({bounds_.left, bounds_.top, bounds_.width, h}); }
void Widget::SetTop(int y) { SetBounds({bounds_.left, y, bounds_.width, bounds_.height}); }
void Widget::SetVisible(bool v) { Change(visible_, v, Property::Visible); }
void Widget::SetEnabled(bool e) { Change(enabled_, e, Property::Enabled); }
void Widget::SetFont(Font f) { Change(font_, std::move(f), Property::Font); }
void Widget::SetColour(Colour c) { Change(colour_, c, Property::Colour); }
void Widget::SetChecked(bool c) { Change(checked_, c, Property::Checked); }
void Widget::SetPosition(int p) {
    // Clamped to [minimum, maximum] before the comparison; e.g. 150 with the defaults stores 100
    // and notifies only if the position was not already 100.
    Change(position_, p < minimum ? minimum : (p > maximum ? maximum : p), Property::Progress);
}

// Always notifies, even for unchanged bytes, since there is no comparison as in Change.
void Widget::SetPicture(std::vector<std::uint8_t> bytes, std::vector<std::uint8_t> at_2x) {
    picture_ = std::move(bytes);
    picture_2x_ = std::move(at_2x);
    Notify(Property::Picture);
}

void Widget::Click() {
    if (on_click) on_click();
}

int Widget::page_count() const { return static_cast<int>(children_.size()); }

Widget& Widget::Page(int index) {
    if (kind_ != Kind::PageControl || index < 0 || index >= page_count())
        FailProgram("no page " + std::to_string(index) + " in " + name_);
    return *children_[static_cast<std::size_t>(index)];
}

void Widget::SetActivePage(int index) {
    // Page validates the index first, so a bad index fails even before it is compared with the
    // current page.
    Widget& next = Page(index);
    if (index == active_page_) return;
    // Visibility goes through SetVisible, so only pages that change notify, and all of this
    // happens before ActivePage is notified and the show handler runs.
    for (auto& page : children_) page->SetVisible(page.get() == &next);
    active_page_ = index;
    Notify(Property::ActivePage);
    if (next.on_show) next.on_show();
}

void Widget::Repaint() {
    if (View* v = view()) v->Repaint(*this);
}

// Only Caption and Checked are taken; any other property leaves the widget unchanged.
void Widget::SetFromUser(Property what, const std::string& text, bool checked) {
    // The view already shows it: only the state follows.
    if (what == Property::Caption) caption_ = text;
    if (what == Property::Checked) checked_ = checked;
}

void Form::SetApplicationTitle(std::string title) { Change(application_title_, std::move(title), Property::Title); }

void Form::RequestClose() {
    // Starts true so that with no handler the form closes; the handler may set it false to keep
    // the form open.
    bool can_close = true;
    if (on_close_query) on_close_query(can_close);
    if (can_close) Terminate();
}

void Form::Terminate() {
    // Terminated is notified at most once, however often this is called.
    if (terminated_) return;
    terminated_ = true;
    Notify(Property::Terminated);
}

void Form::SetRegion(const RoundedRegion& r) {
    region_ = r;
    // Notified on every call, even with the same region.
    has_region_ = true;
    Notify(Property::Region);
}

std::vector<Widget*> PreOrder(Widget& root) {
    std::vector<Widget*> out;
    Walk(root, out);
    return out;
}

}  // namespace zsetup::ui
