/*
 * Shows a bare X window for three seconds.
 */
#include <X11/Xlib.h>
#include <unistd.h>
/* Without XSync, the buffered map request would wait out the sleep. */
int main(){Display*d=XOpenDisplay(0);Window w=XCreateSimpleWindow(d,DefaultRootWindow(d),100,100,200,200,5,0,0);XMapWindow(d,w);XSync(d,0);sleep(3);}
