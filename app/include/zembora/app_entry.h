/* The application library's one entry point, called by the host program. */
#ifndef ZEMBORA_APP_ENTRY_H
#define ZEMBORA_APP_ENTRY_H

#ifdef __cplusplus
extern "C" {
#endif

#define ZEMBORA_APP_ENTRY_SYMBOL "zembora_app_main"

enum ZemboraStartStatus {
    ZEMBORA_START_OK = 0,
    ZEMBORA_START_FAILED = 1,
    /* another running copy holds the local boxes */
    ZEMBORA_START_LOCKED = 2
};

typedef struct ZemboraStart {
    /* QWidget* of the root view; the caller takes ownership. Null unless status is OK. */
    void *view;
    int status;
    /* UTF-8, NUL-terminated text of the failure. */
    char error[1024];
} ZemboraStart;

/* Called on the UI thread once the QApplication exists. argv holds the command-line arguments after
 * the program name, UTF-8. Returns after the local boxes are open and the root view is built. */
typedef void (*ZemboraAppMain)(int argc, const char *const *argv, ZemboraStart *out);

#ifdef __cplusplus
}
#endif

#endif
