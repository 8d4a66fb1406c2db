// Memory that libraries under libgdiplus keep for the life of the process,
// which the leak checker of the sanitizer build would otherwise report at exit.
// Only their own caches are listed: a GDI+ object that our code forgets to
// delete must still be reported.
//  - fontconfig's caches: GDI+ is never shut down (see
//    platform/gdiplus/GdiPlusFlat.cpp), so fontconfig is never finalised;
//  - libgdiplus's GIF and JPEG codecs drop their state when a stream fails in
//    the middle of an image.
// The leak checker calls this hook when it starts; it is unused otherwise. The
// sanitizer finds its hooks among the program's exported symbols, so they keep
// default visibility in a build that hides symbols.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:EGifOpen\n"
         "leak:jinit_memory_mgr\n";
}

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() {
  return "print_suppressions=0";
}
