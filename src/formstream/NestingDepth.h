// The bound on how deep a reading of a form stream nests: every reader that descends into
// objects, lists and collections counts its levels here, so that a hostile stream cannot
// exhaust the stack.
#pragma once

namespace vorlith {

// Objects, lists and collections open at once. Real forms stay within a few hundred levels;
// the bound keeps a hostile stream from exhausting the stack.
inline constexpr int MaxNestingDepth = 1024;
inline constexpr const char* SNestingTooDeep = "Form nesting too deep";

// Raises EReadError(failure); kept out of line, so that this header needs no exception class.
[[noreturn]] void ThrowNestingTooDeep(const char* failure);

// The levels open in one reading.
class TNestingDepth {
public:
    // One level more than limit fails with EReadError(failure).
    explicit TNestingDepth(int limit = MaxNestingDepth,
                           const char* failure = SNestingTooDeep) noexcept
        : FLimit(limit), FFailure(failure) {}

    int Depth() const noexcept { return FDepth; }

private:
    friend class TNestingLevel;

    int FDepth = 0;
    int FLimit;
    const char* FFailure;
};

// One level open for as long as it lives; opening one beyond the limit fails before it counts.
class TNestingLevel {
public:
    explicit TNestingLevel(TNestingDepth& depth) : FDepth(depth) {
        if (FDepth.FDepth >= FDepth.FLimit)
            ThrowNestingTooDeep(FDepth.FFailure);
        ++FDepth.FDepth;
    }
    ~TNestingLevel() { --FDepth.FDepth; }
    TNestingLevel(const TNestingLevel&) = delete;
    TNestingLevel& operator=(const TNestingLevel&) = delete;

private:
    TNestingDepth& FDepth;
};

} // namespace vorlith
