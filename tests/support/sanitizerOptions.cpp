// Test support: the sanitizer runtime's defaults for every test binary, whoever starts it.
#if defined(__SANITIZE_ADDRESS__)

// GCC 12's runtime takes a dynamic TLS block that happens to start 16 bytes into a page for an
// old glibc layout and reads the two words before it, which are its heap header, as a range
// to scan. The leak check's tracer then dies on a wild address after every test has passed.
// LLVM's TLS, which Mesa's software renderer brings in at run time, is such a heap block. The
// leak check loses nothing by not tracking these blocks: they are heap blocks, found through
// glibc's own pointers like any other. ASAN_OPTIONS still overrides this.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

#endif
