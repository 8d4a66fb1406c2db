// Races that ThreadSanitizer reports inside the libraries under libgdiplus,
// which are not instrumented: TSan sees their memory accesses only through
// the C library functions it intercepts (memcpy, strcmp, strlen, mutexes)
// and none of their atomic operations. So it takes as races what those
// libraries hand from thread to thread through atomics: the font set that
// fontconfig publishes once it is loaded, the objects cairo keeps in its
// pools of freed contexts and patterns for reuse, and the pango and glib
// objects made of them. A report that has a frame in one of them cannot be
// judged by TSan and is left out; races in our own code are still reported.
// Where these libraries are not safe to call from several threads at once,
// the binding serialises the calls (platform/gdiplus/GdiPlusDispatch.h), and
// the thread tests check the results in the release build, where a race
// there shows as a crash or a wrong picture.
//
// The sanitizer calls this hook when it starts; it is unused otherwise. It
// keeps default visibility, so that the sanitizer finds it in a build that
// hides symbols.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
  return "race:libgdiplus.so\n"
         "race:libcairo.so\n"
         "race:libfontconfig.so\n"
         "race:libfreetype.so\n"
         "race:libharfbuzz.so\n"
         "race:libpango-1.0.so\n"
         "race:libpangocairo-1.0.so\n"
         "race:libpangoft2-1.0.so\n"
         "race:libglib-2.0.so\n"
         "race:libgobject-2.0.so\n"
         "race:libpixman-1.so\n";
}
