/* Counts the frames of a native OpenGL program around its buffer swaps, for
 * the benchmark (LD_PRELOAD; results to the file VELMORA_SWAP_LOG names).
 * Both ways to swap are watched: GLX, and EGL, which newer screen hacks use
 * on X (they then swap through EGL even where they name GLX).
 * Reports like the benchmark's Windows programs, on the same clock: wall-clock
 * milliseconds since 1970 at the first swap, then the frames per second over
 * the five seconds after it. Counting costs one clock read per frame, unlike
 * an on-screen counter, which draws every frame. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* As Xlib, GLX and EGL pass them. */
typedef struct _XDisplay Display;
typedef unsigned long GLXDrawable;
typedef void* EGLDisplay;
typedef void* EGLSurface;
typedef unsigned int EGLBoolean;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static double started;
static long frames;
static double since;

__attribute__((constructor)) static void loaded(void) { started = now_ms(); }

static void say(const char* name, double value) {
    const char* path = getenv("VELMORA_SWAP_LOG");
    FILE* log = path ? fopen(path, "a") : NULL;
    if (!log) return;
    fprintf(log, "%s %.3f\n", name, value);
    fclose(log);
}

static void swapped(void) {
    const double now = now_ms();
    if (frames < 0) return;
    if (frames++ == 0) {
        say("main", started);
        say("first_frame", now);
        since = now;
        return;
    }
    if (now - since >= 5000.0) {
        say("fps", (double)(frames - 1) * 1000.0 / (now - since));
        frames = -1;
    }
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static void (*swap)(Display*, GLXDrawable);
    if (!swap) swap = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    swap(display, drawable);
    swapped();
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    static EGLBoolean (*swap)(EGLDisplay, EGLSurface);
    if (!swap) swap = (EGLBoolean (*)(EGLDisplay, EGLSurface))dlsym(RTLD_NEXT, "eglSwapBuffers");
    const EGLBoolean result = swap(display, surface);
    swapped();
    return result;
}
