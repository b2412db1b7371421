// Linked into a program whose relative relocations are packed (DT_RELR; see the top CMakeLists.txt).
// glibc loads such a program only when it names the GLIBC_ABI_DT_RELR version of libc.so.6 among
// the versions it needs ("DT_RELR without GLIBC_ABI_DT_RELR dependency"), and lld 14 does not add
// it by itself: a reference to the version's own symbol makes the linker add it. The pointer is
// never read.
extern "C" char GLIBC_ABI_DT_RELR;
extern "C" __attribute__((used)) void *const mewstead_relr_dependency = &GLIBC_ABI_DT_RELR;

#ifdef MEWSTEAD_RELR_CHECK
// The configure-time check: a program with packed relocations that loads and runs.
static const char *const kNames[] = {"packed", "relocations"};
const char *const *volatile g_names = kNames;
int main() { return g_names[1][0] == 'r' ? 0 : 1; }
#endif
