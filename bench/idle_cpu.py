#!/usr/bin/env python3
"""CPU the desktop game spends on a still screen: the idle main menu beside a paused game.

    bench/idle_cpu.py [--runs N] [--seconds S] [--settle S] [--size WxH] BINARY [BINARY_B]

Starts its own Xvfb, then runs each binary in turn (A B A B ...) on each screen, lets it settle (3 s
unless told) and reads for S seconds the CPU time of the game's process (all its threads) and of the X server
(which copies every presented frame). Prints the median of each in cores (1.0 = one core busy).
The paused game is level 37 after the window lost the input focus, as when the player looks away.
"""
import argparse
import ctypes
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf('SC_CLK_TCK')


def cpu_seconds(pid):
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime (fields 14 and 15)


def focus_away(display):
    x = ctypes.CDLL('libX11.so.6')
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display.encode())
    if not d:
        raise RuntimeError(f'cannot open display {display}')
    x.XSetInputFocus(d, 0, 0, 0)  # None, RevertToNone, CurrentTime
    x.XFlush(d)
    x.XCloseDisplay(d)


def start_xvfb(size):
    for n in range(140, 200):
        if os.path.exists(f'/tmp/.X11-unix/X{n}') or os.path.exists(f'/tmp/.X{n}-lock'):
            continue
        p = subprocess.Popen(['Xvfb', f':{n}', '-screen', '0', f'{size}x24', '-nolisten', 'tcp'],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(50):
            if os.path.exists(f'/tmp/.X11-unix/X{n}'):
                return p, f':{n}'
            time.sleep(0.1)
        p.kill()
    raise RuntimeError('no free display for Xvfb')


SCREENS = {
    'idle main menu': ['--set', 'PRIVACY=1', '--scene', 'MainMenu'],
    'paused game': ['--set', 'PRIVACY=1', '--set', 'SelectedLevel=37', '--set-string', 'Difficulty=Easy',
                    '--scene', 'Game'],
}


def measure(binary, screen, display, xvfb, seconds, size, folder, settle):
    env = dict(os.environ, DISPLAY=display)
    store = os.path.join(folder, 'save.json')
    if os.path.exists(store):
        os.remove(store)
    w, h = size.split('x')
    game = subprocess.Popen([binary, '--store', store, '--size', f'{w}x{h}', *SCREENS[screen]], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        if screen == 'paused game':
            focus_away(display)
            time.sleep(1)
        if game.poll() is not None:
            raise RuntimeError(f'{binary} ended early with {game.returncode}')
        g0, x0, t0 = cpu_seconds(game.pid), cpu_seconds(xvfb.pid), time.monotonic()
        time.sleep(seconds)
        g1, x1, t1 = cpu_seconds(game.pid), cpu_seconds(xvfb.pid), time.monotonic()
        return (g1 - g0) / (t1 - t0), (x1 - x0) / (t1 - t0)
    finally:
        game.send_signal(signal.SIGTERM)
        try:
            game.wait(5)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--runs', type=int, default=3)
    ap.add_argument('--seconds', type=float, default=10)
    ap.add_argument('--size', default='1280x720')
    ap.add_argument('--settle', type=float, default=3)
    ap.add_argument('binaries', nargs='+')
    a = ap.parse_args()
    xvfb, display = start_xvfb(a.size)
    results = {}
    try:
        with tempfile.TemporaryDirectory() as folder:
            for _ in range(a.runs):
                for binary in a.binaries:
                    for screen in SCREENS:
                        results.setdefault((binary, screen), []).append(
                            measure(binary, screen, display, xvfb, a.seconds, a.size, folder, a.settle))
    finally:
        xvfb.terminate()
        xvfb.wait()
    print(f'CPU in cores over {a.seconds:g} s at {a.size}, median of {a.runs} runs (game process / X server)')
    for (binary, screen), v in results.items():
        g = statistics.median(x[0] for x in v)
        s = statistics.median(x[1] for x in v)
        print(f'  {binary}: {screen}: game {g:.2f}, X server {s:.2f}  (runs: ' +
              ', '.join(f'{x[0]:.2f}' for x in v) + ')')


if __name__ == '__main__':
    sys.exit(main())
