#!/usr/bin/env python3
"""Starts scripts/run.sh without a display, on a device root and free ports of
its own, and checks every listening socket of the processes it starts: the
VNC server listens exactly on the address asked for (on the port asked for),
the instrument's SCPI and JSON ports on every address (the remote ports), and
anything else on a loopback address only.

  listeners.py SOURCE_DIR BUILD_DIR

BUILD_DIR holds the programs, already built. Exits 77 (skipped) when the
virtual display, the VNC server or ss cannot be installed.
"""
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
src, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
TOOLS = ("Xvfb", "x11vnc", "ss")


def missing_tools():
    return [t for t in TOOLS if shutil.which(t) is None]


def can_install():
    if os.geteuid() == 0:
        return True
    return shutil.which("sudo") is not None and \
        subprocess.run(["sudo", "-n", "true"], capture_output=True).returncode == 0


if missing_tools() and can_install():
    subprocess.run([os.path.join(src, "scripts", "deps.sh"), "xvfb", "x11vnc", "iproute2"])
if missing_tools():
    print("SKIPPED: cannot install " + ", ".join(missing_tools()) + " (run scripts/deps.sh xvfb x11vnc iproute2 as root)")
    sys.exit(SKIPPED)


def bindable(family, address):
    with socket.socket(family, socket.SOCK_STREAM) as s:
        try:
            s.bind((address, 0))
            return True
        except OSError:
            return False


def free_port():
    """A port free on both loopback addresses (where the host has IPv6)."""
    for _ in range(50):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        if not ipv6:
            return port
        with socket.socket(socket.AF_INET6) as s:
            try:
                s.bind(("::1", port))
                return port
            except OSError:
                continue
    raise RuntimeError("no free port")


ipv6 = bindable(socket.AF_INET6, "::1")


def group_listeners(pgid):
    """(process name, address, port) of every listening TCP socket and bound
    UDP socket held by a process of the group."""
    pids = set(subprocess.run(["pgrep", "-g", str(pgid)], capture_output=True, text=True).stdout.split())
    out = subprocess.run(["ss", "-H", "-l", "-n", "-p", "-t", "-u"], capture_output=True, text=True).stdout
    found = set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 6:
            continue
        address, _, port = fields[4].rpartition(":")
        for name, pid in re.findall(r'\("([^"]+)",pid=(\d+),', line):
            if pid in pids:
                found.add((name, address, int(port)))
    return found


def stop(run):
    """Ends run.sh's process group and waits until none of it is left."""
    try:
        os.killpg(run.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        run.poll()
        if subprocess.run(["pgrep", "-g", str(run.pid)], capture_output=True).returncode != 0:
            return
        time.sleep(0.05)
    os.killpg(run.pid, signal.SIGKILL)
    run.wait()


def check(name, options, vnc_addresses):
    """Starts run.sh with options; vnc_addresses is the set of addresses (as
    ss prints them) the VNC server must listen on, and no other."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="kivaro-run-") as tmp:
        vnc = free_port()
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        # The instrument's servers take ports of their own and print them.
        env.update(KIVARO_HW_PORT="0", KIVARO_SCPI_PORT="0", KIVARO_JSON_PORT="0")
        log_path = os.path.join(tmp, "run.log")
        with open(log_path, "w") as log:
            run = subprocess.Popen([os.path.join(src, "scripts", "run.sh"), "--prebuilt", build,
                                    "--root", os.path.join(tmp, "root"), "--vnc-port", str(vnc)] + options,
                                   env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            # Start-up ends with the JSON server; the VNC server is up by then
            # or soon after.
            expected_vnc = {(a, vnc) for a in vnc_addresses}
            deadline = time.monotonic() + 60
            while True:
                sockets = group_listeners(run.pid)
                vnc_sockets = {(a, p) for n, a, p in sockets if n == "x11vnc"}
                out = open(log_path).read()
                scpi = re.search(r"^SCPI Socket open on port (\d+)$", out, re.M)
                json_port = re.search(r"^REPSERV_Initialize\(\): Socket open on port (\d+)$", out, re.M)
                servers = {int(scpi.group(1)), int(json_port.group(1))} if scpi and json_port else set()
                if expected_vnc <= vnc_sockets and servers and servers <= {p for _, _, p in sockets}:
                    break
                if run.poll() is not None or time.monotonic() > deadline:
                    failures.append("run.sh did not come up: listening " + str(sorted(sockets)) +
                                    "\n" + open(log_path).read())
                    return failures
                time.sleep(0.1)
            print("  listening: " + ", ".join(f"{n} {a}:{p}" for n, a, p in sorted(sockets)), flush=True)
            for proc, address, port in sorted(sockets):
                if proc == "x11vnc":
                    ok = (address, port) in expected_vnc
                elif port in servers:
                    ok = proc == "kivaro"
                else:
                    ok = address in ("127.0.0.1", "[::1]")
                if not ok:
                    failures.append(f"{name}: {proc} listens on {address}:{port}")
        finally:
            stop(run)
    return failures


cases = [("loopback (default)", [], {"127.0.0.1", "[::1]"} if ipv6 else {"127.0.0.1"}),
         ("one IPv4 address", ["--vnc-listen", "127.0.0.2"], {"127.0.0.2"})]
if ipv6:
    cases.append(("IPv6 loopback", ["--vnc-listen", "::1"], {"[::1]"}))
else:
    print("No IPv6 loopback on this host: the IPv6 case is left out.")


def terminate(signum, frame):
    sys.exit(1)  # unwinds through stop()


signal.signal(signal.SIGTERM, terminate)
failures = []
for name, options, addresses in cases:
    print(f"{name}: scripts/run.sh {' '.join(options)}", flush=True)
    failures += check(name, options, addresses)
for f in failures:
    print(f)
print(f"listening sockets: {len(failures)} fault(s)")
sys.exit(1 if failures else 0)
