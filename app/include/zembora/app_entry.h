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
    /* Set by the caller: the logical size the root view will be shown at, so that it is laid out for it
     * at once; 0 when not known. */
    int width;
    int height;
    /* Set by the caller: the QWidget* the root view will be placed in, or null. A view built inside its
     * window is styled for it once; one built alone and moved in afterwards is styled again, widget by
     * widget. */
    void *parent;
} ZemboraStart;

/* The answer of a channel call. */
enum ZemboraChannelStatus {
    ZEMBORA_CHANNEL_OK = 0,
    /* no plug-in answers the channel or the method */
    ZEMBORA_CHANNEL_UNAVAILABLE = 1,
    /* the plug-in declined the argument */
    ZEMBORA_CHANNEL_REFUSED = 2,
    ZEMBORA_CHANNEL_FAILED = 3
};

#define ZEMBORA_CHANNELS_VERSION 1

/* The host's native plug-ins, each answering the channel of its name ("url_launcher": method "launch"
 * with the address). Valid for the whole run; called on the UI thread only. */
typedef struct ZemboraChannels {
    int version;
    void *context;
    /* channel, method and argument are UTF-8, NUL-terminated; returns a ZemboraChannelStatus. */
    int (*invoke)(void *context, const char *channel, const char *method, const char *argument);
    /* The name of the index-th channel in the order the plug-ins registered; null past the last. */
    const char *(*channelAt)(void *context, int index);
} ZemboraChannels;

/* Called on the UI thread once the QApplication exists. argv holds the command-line arguments after
 * the program name, UTF-8. channels may be null (no host plug-ins). Returns after the local boxes are
 * open and the root view is built. */
typedef void (*ZemboraAppMain)(int argc, const char *const *argv, const ZemboraChannels *channels, ZemboraStart *out);

#ifdef __cplusplus
}
#endif

#endif
