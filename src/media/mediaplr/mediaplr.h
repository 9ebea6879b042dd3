/* libmediaplr: the media player library the main window plays audio and
 * video through when media files go to the external player. It holds at
 * most one stream. Booleans are one byte (0 false, 1 true); 64-bit times
 * are signed counts of 100-nanosecond units, rounded to the nearest unit.
 * Every call returns at once: commands go to the player core
 * asynchronously and the state read back is the core's last report.
 *
 * The program loads it with dlopen from its own folder; every name below
 * is looked up with dlsym. The calls are meant for one thread (the
 * program's user-interface thread).
 */
#ifndef PEEKWELL_MEDIAPLR_H
#define PEEKWELL_MEDIAPLR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MEDIAPLR_API __attribute__((visibility("default")))

typedef uint8_t MPBOOL;

/* Opens a file as the stream, replacing any stream, and starts it paused
 * at its beginning (playMediaStream starts it). `name` is a length byte
 * followed by that many bytes of the file name in UTF-8 (at most 255
 * bytes); `window` is the X11 window the picture fills, 0 for none.
 * `buffer`, when not null, must hold 256 bytes; it receives an empty text
 * or, when the call was refused at once, the reason as a NUL-terminated
 * text. */
MEDIAPLR_API void loadMediaFile(char* buffer, const unsigned char* name, uintptr_t window);
/* The same for a NUL-terminated UTF-8 name of any length (file names on
 * Linux may run to 4095 bytes). */
MEDIAPLR_API void loadMediaFileUtf8(char* buffer, const char* name, uintptr_t window);

/* True from loadMediaFile until freeMediaStream, or until the file turns
 * out to be unplayable. */
MEDIAPLR_API MPBOOL MediaStreamAvailable(void);
/* True while the stream plays: from playMediaStream until pause or stop.
 * A stream that has reached its end stays "played" (at its last frame,
 * position = duration) until it is stopped, so the caller sees the end. */
MEDIAPLR_API MPBOOL MediaStreamPlayed(void);
/* True when the stream has a picture. */
MEDIAPLR_API MPBOOL VideoAvailable(void);

/* Length of the stream; 0 while unknown or without a stream. */
MEDIAPLR_API int64_t getMediaStreamDuration(void);
/* Position; equal to the duration once the stream has reached its end. */
MEDIAPLR_API int64_t getMediaStreamPos(void);
/* Seeks; positions outside 0..duration are clamped. */
MEDIAPLR_API void setMediaStreamPos(int64_t position);

/* Starts or resumes (from the start once at the end), pauses, stops (back
 * to the start, paused). Nothing happens without a stream. */
MEDIAPLR_API void playMediaStream(void);
MEDIAPLR_API void pauseMediaStream(void);
MEDIAPLR_API void stopMediaStream(void);

/* Where the picture lies inside the window. The picture always fills the
 * X11 window it was given (the caller sizes that window); the rectangle is
 * kept and read back with getVideoPos. */
MEDIAPLR_API void setVideoPos(int32_t x, int32_t y, int32_t width, int32_t height);
MEDIAPLR_API void getVideoPos(int32_t* x, int32_t* y, int32_t* width, int32_t* height);

/* Closes the stream; harmless without one. */
MEDIAPLR_API void freeMediaStream(void);

/* The wave-out volume 0..65535 (linear amplitude), kept across streams;
 * out-of-range values are clamped. It reads back exactly as set. */
MEDIAPLR_API int32_t getWaveOutVolume(void);
MEDIAPLR_API void setWaveOutVolume(int32_t volume);

/* True once the stream's first picture has been shown (for audio: once it
 * is ready to sound); false without a stream. */
MEDIAPLR_API MPBOOL MediaStreamPresented(void);

/* Shuts the player core down and waits for it, so that nothing draws into
 * the window given to loadMediaFile any more; call it before that window
 * is destroyed. The next load starts a new core. */
MEDIAPLR_API void closeMediaPlayer(void);

/* The picture without a window (sessions without X11 window ids, such as
 * Wayland): the caller draws it into an OpenGL surface of its own.
 *
 * attachMediaRenderer, called with the caller's OpenGL context current,
 * makes the player draw through that context; files are then loaded with
 * window 0. `getProc` looks up an OpenGL function of the context;
 * `update` is called from the player's own threads whenever a new picture
 * is ready and must only ask the caller's drawing thread to call
 * renderMediaFrame. Returns 1 when the player draws through the context;
 * 0 when it cannot (no usable OpenGL, no player core), the reason then
 * read with getMediaStreamError. Attaching again replaces the renderer. */
MEDIAPLR_API MPBOOL attachMediaRenderer(void* (*getProc)(void* ctx, const char* name), void* getProcCtx,
                                        void (*update)(void* ctx), void* updateCtx);
/* Draws the current picture, with the context current, into framebuffer
 * `framebuffer` (0: the surface's own, drawn upright on screen) of `width`
 * x `height` pixels, fitted with black bars. Nothing without a renderer. */
MEDIAPLR_API void renderMediaFrame(int32_t framebuffer, int32_t width, int32_t height);
/* Stops drawing through the caller's context; call it with the context
 * current before the context goes, and before closeMediaPlayer (which
 * otherwise detaches the renderer itself, needing the context current).
 * Harmless without a renderer. */
MEDIAPLR_API void detachMediaRenderer(void);

/* Why the last file could not be played, as a NUL-terminated text cut to
 * `size` bytes; the result is the full length (0: no error). */
MEDIAPLR_API int32_t getMediaStreamError(char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif

#endif
