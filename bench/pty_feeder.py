#!/usr/bin/env python3
"""Plays a Tarnik on a pseudo-terminal offered as a virtual port, for the CPU measurement.

Creates a raw pseudo-terminal pair, links its device into the virtual-port folder given
(`tarnik-sim --ports-folder` names it) as <name> and writes lines at a steady rate in chunks every
10 ms, each line ended by CR, from the moment it gets SIGUSR1 (so nothing piles up before the
program connects) until it is stopped (SIGTERM or SIGINT) or the duration ends.

Kinds of stream: "analog" sends numbers only (a slow sine with some noise); "mixed" sends 10%
binary lines ("%" and eight bits) and 5% messages among the numbers.
"""
import argparse
import math
import os
import random
import signal
import sys
import time
import tty


def lines(kind):
    rng = random.Random(7)
    n = 0
    while True:
        n += 1
        pick = rng.random() if kind == "mixed" else 1.0
        if pick < 0.10:
            yield "%" + "".join(rng.choice("01") for _ in range(8))
        elif pick < 0.15:
            yield f"Status {n}: all well"
        else:
            yield f"{125 + 100 * math.sin(n / 200) + rng.uniform(-5, 5):.2f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rate", type=float, required=True, help="lines per second (0: idle)")
    parser.add_argument("--kind", choices=["analog", "mixed"], default="analog")
    parser.add_argument("--folder", required=True, help="the virtual-port folder")
    parser.add_argument("--name", default="feeder", help="name of the virtual port")
    parser.add_argument("--chunk-ms", type=float, default=10.0)
    parser.add_argument("--duration", type=float, default=0, help="seconds; 0 runs until stopped")
    args = parser.parse_args()

    folder = args.folder
    os.makedirs(folder, mode=0o700, exist_ok=True)
    master, slave = os.openpty()
    tty.setraw(slave)
    tty.setraw(master)
    link = os.path.join(folder, args.name)
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(os.ttyname(slave), link)

    def stop(*_):
        # Leaves at once, even from a write that waits on a program that no longer reads.
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGUSR1, lambda *_: None)
    print(f"ready {os.ttyname(slave)}", flush=True)
    signal.pause()  # until SIGUSR1 starts the stream (or a stop signal ends it)

    source = lines(args.kind)
    start = time.monotonic()
    sent = 0
    step = args.chunk_ms / 1000.0
    tick = start
    try:
        while True:
            now = time.monotonic()
            if args.duration and now - start >= args.duration:
                break
            due = int((now - start) * args.rate)
            # After a stall (a busy machine) the backlog is dropped rather than sent in a burst,
            # which could push one second over the program's 350-line overload limit.
            most = max(1, int(args.rate * step * 2))
            if due - sent > most:
                sent = due - most
            if due > sent:
                chunk = "".join(next(source) + "\r" for _ in range(due - sent))
                os.write(master, chunk.encode("ascii"))
                sent = due
            tick += step
            time.sleep(max(0.0, tick - time.monotonic()))
    finally:
        os.unlink(link)
    print(f"sent up to line {sent}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
