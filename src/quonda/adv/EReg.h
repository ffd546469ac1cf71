#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace rt {
class ArrayObj;
}

namespace quonda::adv {

// The regular expressions scripts make as `new EReg(pattern, options)`. Option letters:
// i (ignore case), g (global: replace and split work on every match), m (multi-line ^ and
// $), s (dot matches new lines), u (UTF-8). Patterns come from mods, so a bad one raises a
// script error, and every match runs under a step and depth limit at each start and within
// the time budget of the script run that asked for it: a pattern that would backtrack
// without end, or scan far from every start of a long text, fails its match with a script
// error instead of stalling a frame.
class EReg : public rt::RefObj {
    RT_CLASS(EReg)
public:
    EReg(const rt::String& pattern, const rt::String& options = rt::String(""));
    ~EReg() override;

    bool match(const rt::String& s);
    // Group n of the last match (0 the whole match); null for a group that took no part;
    // an error outside the pattern's groups or without a match.
    rt::Dynamic matched(int32_t n);
    rt::String matchedLeft();
    rt::String matchedRight();
    // {pos, len} of the last match.
    rt::Dynamic matchedPos();
    // Matches within s from pos over len bytes (the rest when len is negative).
    bool matchSub(const rt::String& s, int32_t pos, int32_t len = -1);
    rt::Ref<rt::ArrayObj> split(const rt::String& s);
    // by may name groups as $1 .. $9; "$$" is a dollar sign.
    rt::String replace(const rt::String& s, const rt::String& by);
    // Every match (or the first without g) replaced by f(this) as text.
    rt::String map(const rt::String& s, const rt::Dynamic& f);

    static rt::String escape(const rt::String& s);

private:
    struct Compiled;
    // Runs the pattern on subject_ from offset; false on no match.
    bool exec(size_t offset, size_t end);
    // PCRE2's answer for the first match from offset, within the budget of the run.
    int search(size_t offset, size_t end);
    // The first place at or after from, before end, that begins a UTF-8 character of subject_.
    size_t nextCharacter(size_t from, size_t end) const;
    std::string expand(const std::string& by) const;
    // Every search of a new text goes through here, so that map can tell whether its
    // function searched another one.
    void setSubject(std::string_view s);

    std::unique_ptr<Compiled> re_;
    bool global_ = false;
    std::string subject_;
    // How many times subject_ was set.
    uint64_t subjectSets_ = 0;
    // Byte ranges of the groups of the last match; npos where a group took no part.
    std::vector<size_t> groups_;
    bool matched_ = false;
};

}  // namespace quonda::adv
