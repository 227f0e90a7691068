/*
 * Resolves key paths against the root or the current key and keeps one open key as the target of
 * every read and write. Failures and type mismatches become faults that name the value.
 */
#include "platform/registry_accessor.h"

#include "base/little_endian.h"

namespace zsetup {

namespace {

std::string Quote(const std::string& name) { return "'" + name + "'"; }

}  // namespace

void RegistryAccessor::SetRoot(RegRoot root) {
    // The same root keeps the open key; a new root closes it, since its path lay below the old
    // root.
    if (root == root_) return;
    CloseKey();
    root_ = root;
}

bool RegistryAccessor::OpenKey(const std::string& path, bool create) {
    std::string full;
    if (!path.empty() && path[0] == '\\') {
        full = path.substr(1);
    } else if (key_ && !current_path_.empty()) {
        full = path.empty() ? current_path_ : current_path_ + "\\" + path;
    } else {
        full = path;
    }
    // The key is opened before key_ and current_path_ change, so a failure leaves both as they
    // were.
    std::unique_ptr<RegistryKey> key = registry_.OpenKey(root_, full, create, access_);
    if (!key) return false;
    key_ = std::move(key);
    current_path_ = full;
    return true;
}

void RegistryAccessor::CloseKey() {
    key_.reset();
    current_path_.clear();
}

Outcome<void> RegistryAccessor::Write(const std::string& name, const RegValue& value) {
    if (!key_ || !key_->SetValue(name, value.type, value.data)) return Fault{"Failed to set data for " + Quote(name)};
    return {};
}

Outcome<void> RegistryAccessor::WriteString(const std::string& name, const std::string& value) {
    return Write(name, StringValue(value));
}

Outcome<void> RegistryAccessor::WriteInteger(const std::string& name, std::int32_t value) {
    return Write(name, DwordValue(value));
}

std::optional<RegValue> RegistryAccessor::Query(const std::string& name) {
    if (!key_) return std::nullopt;
    return key_->QueryValue(name);
}

Outcome<std::string> RegistryAccessor::ReadString(const std::string& name) {
    std::optional<RegValue> v = Query(name);
    if (!v) return std::string();
    if (v->type != kRegSz && v->type != kRegExpandSz) return Fault{"Invalid data type for " + Quote(name)};
    std::string text(v->data.begin(), v->data.end());
    // The text ends at its first NUL: stored "ab\0" reads as "ab"; without a NUL the whole data is
    // kept.
    return text.substr(0, text.find('\0'));
}

Outcome<std::int32_t> RegistryAccessor::ReadInteger(const std::string& name) {
    std::optional<RegValue> v = Query(name);
    if (!v) return Fault{"Failed to get data for " + Quote(name)};
    // Only REG_DWORD data of exactly four bytes passes; the bits are read little-endian and taken
    // as signed, so 0xFFFFFFFF reads as -1.
    if (v->type != kRegDword || v->data.size() != 4) return Fault{"Invalid data type for " + Quote(name)};
    return static_cast<std::int32_t>(ReadLe32(v->data.data()));
}

Outcome<bool> RegistryAccessor::ReadBool(const std::string& name) {
    auto number = ReadInteger(name);
    if (!number) return number.fault();
    return *number != 0;
}

}  // namespace zsetup
