/* xwin: what the tests and benchmarks ask of the X server that xdotool
 * cannot do.
 *
 *   xwin close WINDOW            ask WINDOW to close as a window manager's
 *                                close button does (WM_DELETE_WINDOW)
 *   xwin mapwait MS CMD [ARG..]  start CMD and print the milliseconds from
 *                                just before exec to the first top-level
 *                                window being mapped, then CMD's pid and the
 *                                window; status 1 when nothing is mapped
 *                                within MS milliseconds. CMD is left running,
 *                                its standard output joined to our standard
 *                                error. The window is the client's own, also
 *                                when a window manager framed it.
 *
 * The map is seen through the root window's SubstructureNotify events, so
 * the time is the server's own notice, not a polling interval.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static int close_window(Display *dpy, Window w)
{
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(dpy, w, False, NoEventMask, &ev))
        return 1;
    XSync(dpy, False);
    return 0;
}

/* The client's own window at or below W: the one that carries WM_STATE.
 * A reparenting window manager maps its frame, not the client's window,
 * and a close request must go to the client's. W itself when none has. */
static Window client_window(Display *dpy, Window w, Atom wm_state, int depth)
{
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = NULL;
    if (XGetWindowProperty(dpy, w, wm_state, 0, 0, False, AnyPropertyType, &type, &format, &items, &after,
                           &data) == Success) {
        if (data)
            XFree(data);
        if (type != None)
            return w;
    }
    if (depth > 4)
        return None;
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    Window found = None;
    if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && found == None; i++)
            found = client_window(dpy, children[i], wm_state, depth + 1);
        if (children)
            XFree(children);
    }
    return found;
}

static int map_wait(Display *dpy, int timeout_ms, char **argv)
{
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);
    double start = now_ms();
    pid_t pid = fork();
    if (pid < 0) {
        perror("xwin: fork");
        return 2;
    }
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        /* Our standard output carries the answer; the command's goes to
         * our standard error, so a reader of ours sees the end of it. */
        dup2(2, 1);
        execvp(argv[0], argv);
        fprintf(stderr, "xwin: can't run %s: %s\n", argv[0], strerror(errno));
        _exit(127);
    }
    int fd = ConnectionNumber(dpy);
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && ev.xmap.event == root && !ev.xmap.override_redirect) {
                double ms = now_ms() - start;
                Window client = client_window(dpy, ev.xmap.window, XInternAtom(dpy, "WM_STATE", False), 0);
                printf("%.1f %d 0x%lx\n", ms, (int)pid, (unsigned long)(client != None ? client : ev.xmap.window));
                fflush(stdout);
                return 0;
            }
        }
        double left = timeout_ms - (now_ms() - start);
        if (left <= 0)
            break;
        struct pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, (int)left + 1);
    }
    fprintf(stderr, "xwin: no window mapped within %d ms\n", timeout_ms);
    return 1;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: xwin close WINDOW | xwin mapwait MS CMD [ARG...]\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xwin: can't open the display\n");
        return 2;
    }
    int status = 2;
    if (strcmp(argv[1], "close") == 0)
        status = close_window(dpy, (Window)strtoul(argv[2], NULL, 0));
    else if (strcmp(argv[1], "mapwait") == 0 && argc >= 4)
        status = map_wait(dpy, atoi(argv[2]), argv + 3);
    else
        fprintf(stderr, "xwin: unknown command %s\n", argv[1]);
    XCloseDisplay(dpy);
    return status;
}
