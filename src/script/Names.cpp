#include "script/Names.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace script {

namespace {

struct NameTable {
    std::mutex lock;
    std::unordered_map<std::string, std::unique_ptr<NameRec>> byText;
};

NameTable& nameTable() {
    static NameTable* table = new NameTable();  // outlives every static that holds a Name
    return *table;
}

}  // namespace

Name Names::intern(std::string_view text) {
    NameTable& t = nameTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.byText.find(std::string(text));
    if (it != t.byText.end()) return it->second.get();
    auto rec = std::make_unique<NameRec>();
    rec->text = rt::String(text);
    Name n = rec.get();
    t.byText.emplace(std::string(text), std::move(rec));
    return n;
}

}  // namespace script
