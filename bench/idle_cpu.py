#!/usr/bin/env python3
"""CPU time the desktop program spends with a map open: idle for 10 s, then with one key (W,
fly forward) held down in the 3D view for 10 s. Run under an X server:
    xvfb-run -a -s "-screen 0 1280x1024x24" bench/idle_cpu.py PROGRAM MAP [SECONDS]
Prints the CPU seconds of the program's process over each interval and the share of one core."""
import ctypes
import os
import subprocess
import sys
import time


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(pid, seconds):
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return cpu_seconds(pid) - start_cpu, time.monotonic() - start


def main():
    program, map_path = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    x11 = ctypes.CDLL("libX11.so.6")
    xtest = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                           ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]

    child = subprocess.Popen([program, map_path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # The open is done when the process stops burning CPU faster than frames do.
        time.sleep(3)
        previous = cpu_seconds(child.pid)
        while True:
            time.sleep(1)
            now = cpu_seconds(child.pid)
            if now - previous < 0.9:
                break
            previous = now
        time.sleep(2)
        idle, idle_wall = measure(child.pid, seconds)
        # Click into the 3D view (top left of the window) so that it has the keyboard.
        xtest.XTestFakeMotionEvent(display, -1, 150, 150, 0)
        xtest.XTestFakeButtonEvent(display, 1, 1, 0)
        xtest.XTestFakeButtonEvent(display, 1, 0, 0)
        x11.XFlush(display)
        time.sleep(1)
        w = x11.XKeysymToKeycode(display, ord("w"))
        xtest.XTestFakeKeyEvent(display, w, 1, 0)
        x11.XFlush(display)
        held, held_wall = measure(child.pid, seconds)
        xtest.XTestFakeKeyEvent(display, w, 0, 0)
        x11.XFlush(display)
        print(f"idle: {idle:.2f} s CPU in {idle_wall:.1f} s ({100 * idle / idle_wall:.1f} % of a core)")
        print(f"key held: {held:.2f} s CPU in {held_wall:.1f} s ({100 * held / held_wall:.1f} % of a core)")
    finally:
        child.terminate()
        child.wait()


if __name__ == "__main__":
    main()
