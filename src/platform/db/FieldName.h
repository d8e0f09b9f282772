#pragma once
// A field's name written in the code as a string literal. Datasets keep what they found for it by
// where its characters lie, so only characters that can never change may build one: the
// constructor runs while compiling and reads every character, which a pointer, a buffer filled at
// run time or a non-constant array cannot give it. A name built at run time goes by QString.

#include <cstddef>

namespace db {

class FieldName {
public:
    template <std::size_t N> consteval FieldName(const char (&name)[N]) : name_(name) {
        static_assert(N > 1, "a field has a name");
        for (std::size_t i = 0; i + 1 < N; ++i)
            if (name[i] == '\0') throw "a field's name holds no NUL";
        if (name[N - 1] != '\0') throw "a field's name ends where its literal does";
    }

    // The name's characters, where they lie for as long as the program runs.
    constexpr const char* c_str() const { return name_; }

private:
    const char* name_;
};

} // namespace db
