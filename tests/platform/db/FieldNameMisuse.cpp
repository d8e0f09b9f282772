// Compiled, not run: a field's name that datasets remember by address may come from characters
// that never change only. Built with MISUSE=0 it must compile (literals and constant arrays);
// with each other MISUSE it must not.

#include "platform/db/FieldName.h"

namespace {

constexpr char kConstant[] = "Name";

#if MISUSE == 3
void forwarded(const char (&name)[5]) {
    db::FieldName n(name); // the caller's characters are not known here
    (void)n;
}
#endif

} // namespace

int main() {
    constexpr db::FieldName literal("ID_Service");
    static constexpr db::FieldName table[] = {"A", "B"};
    db::FieldName fromConstant(kConstant);
    (void)literal;
    (void)table;
    (void)fromConstant;
#if MISUSE == 1
    const char* pointer = "Name";
    db::FieldName n(pointer);
    (void)n;
#elif MISUSE == 2
    char buffer[] = "Name"; // filled at run time
    db::FieldName n(buffer);
    (void)n;
#elif MISUSE == 4
    static char changing[] = "Name"; // one address, characters that may change
    db::FieldName n(changing);
    (void)n;
#elif MISUSE == 5
    static constexpr char unterminated[4] = {'N', 'a', 'm', 'e'};
    db::FieldName n(unterminated);
    (void)n;
#endif
    return 0;
}
