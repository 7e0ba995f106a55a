"""What every host test shares: a private X display, an optional private session bus, a fresh home
folder, the test host driven through its stdin hook (scripts in the page, reports on stdout) and
real input from xdotool. `run` sets all of it up for one test and takes it down again, reporting a
failure with a screenshot and the end of the host's log.

Everything waits for states with generous deadlines, never for a while: the machine may be busy.
"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

TITLE = "青岚办公 · 轻量全格式读改"

# Counts the pointer releases the page has seen (installed on first use, again after a reload).
POINTER_RELEASES = (
    "if (window.qlPointerReleases === undefined) {"
    "  window.qlPointerReleases = 0;"
    "  addEventListener('mouseup', () => window.qlPointerReleases++, true);"
    "}")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok -", message, flush=True)


def wait_for(predicate, what, timeout=60.0, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


class Display:
    """A private Xvfb on the first free display number (-displayfd picks it)."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.name = ":" + number

    def run(self, *args, check_rc=True):
        result = subprocess.run(list(args), env={**os.environ, "DISPLAY": self.name},
                                capture_output=True, text=True, timeout=30)
        if check_rc and result.returncode != 0:
            raise Failure(f"{args[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


class SessionBus:
    """A private session bus for all launches of one test (the application is single-instance on it)."""

    def __init__(self):
        self.process = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            raise Failure("dbus-daemon did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def host_environment(display, home, bus=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env.update(HOME=home, DISPLAY=display.name, GDK_BACKEND="x11", GTK_A11Y="none", NO_AT_BRIDGE="1",
               LANG="C.UTF-8")
    if bus is not None:
        env["DBUS_SESSION_BUS_ADDRESS"] = bus
    return env


class Host:
    """The test host with `args` on its command line, on its own session bus unless given one."""

    def __init__(self, executable, display, home, args=(), bus=None):
        self.display = display
        env = host_environment(display, home, bus)
        command = [executable, *args] if bus is not None else ["dbus-run-session", "--", executable, *args]
        self.process = subprocess.Popen(command, env=env, cwd=home,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=open(os.path.join(home, "host-stderr.log"), "ab"),
                                        text=True, encoding="utf-8")
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.next_id = 0
        self.replies = {}
        self.events = []

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def _pump(self, timeout):
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            return
        if line is None:
            raise Failure("the host exited")
        head, _, rest = line.partition(" ")
        if head.isdigit():
            self.replies[int(head)] = rest
        else:
            self.events.append(line)

    def wait_event(self, prefix, timeout=30.0):
        deadline = time.monotonic() + timeout
        while True:
            for event in self.events:
                if event.startswith(prefix):
                    return event
            if time.monotonic() > deadline:
                raise Failure("timed out waiting for the host to report " + prefix)
            self._pump(0.2)

    def send(self, body):
        """Starts an async script in the page; returns its id."""
        self.next_id += 1
        self.process.stdin.write(f"{self.next_id} {body}\n")
        self.process.stdin.flush()
        return self.next_id

    def reply(self, ident, timeout=60.0):
        deadline = time.monotonic() + timeout
        while ident not in self.replies:
            if time.monotonic() > deadline:
                return None
            self._pump(0.1)
        status, _, value = self.replies.pop(ident).partition(" ")
        if status != "ok":
            raise Failure("script failed: " + value)
        return value

    def js(self, body, timeout=60.0):
        value = self.reply(self.send(body), timeout)
        if value is None:
            raise Failure("no answer from the page to: " + body)
        return value

    def wait_js(self, body, what, timeout=60.0):
        try:
            return wait_for(lambda: self.js(body) == "true", what, timeout)
        except Failure:
            state = self.js("const e = document.activeElement; return [e.tagName, e.value, e.selectionStart, e.selectionEnd]")
            raise Failure(f"timed out waiting for {what} (focused element: {state})")

    def windows(self):
        out = self.display.run("xdotool", "search", "--onlyvisible", "--class", "qinglan-office", check_rc=False)
        return [w for w in out.split()]

    def main_window(self):
        for w in self.windows():
            if self.display.run("xdotool", "getwindowname", w).strip() == TITLE:
                return w
        return None

    def screen_point(self, element, fx=0.5, fy=0.5):
        """Screen position of a point of an element (given as a JavaScript expression), at fractions
        of its box: window position plus the web view's offset below the menu bar."""
        rect = self.js(
            "const e = " + element + "; e.scrollIntoView({block: 'nearest'}); const r = e.getBoundingClientRect();"
            f"return [r.x + r.width * {fx}, r.y + r.height * {fy}, innerHeight];")
        x, y, inner_height = [float(v) for v in rect.strip("[]").split(",")]
        window = self.main_window()
        geometry = self.display.run("xdotool", "getwindowgeometry", "--shell", window)
        values = dict(line.split("=") for line in geometry.split())
        top = int(values["Y"]) + int(values["HEIGHT"]) - int(inner_height)
        return int(values["X"]) + int(x), top + int(y)

    def click_element(self, selector):
        """A real pointer click in the middle of the element."""
        self.click_at(*self.screen_point("document.querySelector(" + repr(selector) + ")"))

    def click_at(self, x, y):
        """A real pointer click, returning once the page has taken it. WebKit queues pointer and key
        events apart, so on a busy machine keys sent after a click could otherwise reach the page
        before the click has moved the focus or the caret."""
        before = int(self.js(POINTER_RELEASES + "return window.qlPointerReleases;"))
        self.display.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")
        self.wait_js(POINTER_RELEASES + f"return window.qlPointerReleases > {before};", "the page to take the click",
                     timeout=60)

    def key(self, *keys):
        window = self.main_window()
        self.display.run("xdotool", "windowfocus", "--sync", window)
        self.display.run("xdotool", "key", "--clearmodifiers", *keys)

    def wait_exit(self, timeout=60.0):
        self.process.wait(timeout=timeout)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)


def start(executable, display, home, args=(), bus=None):
    host = Host(executable, display, home, args, bus)
    host.wait_event("painted", timeout=120)
    wait_for(host.main_window, "the main window", timeout=60)
    return host


def report_failure(failure, display, home, tag):
    """The failure, a screenshot of the display and the end of the host's log, on stderr."""
    print("FAILED:", failure, file=sys.stderr)
    shot = os.path.join(tempfile.gettempdir(), f"{tag}-failure.png")
    display.run("import", "-window", "root", shot, check_rc=False)
    print("screenshot:", shot, file=sys.stderr)
    log = os.path.join(home, "host-stderr.log")
    if os.path.exists(log):
        sys.stderr.write(open(log, encoding="utf-8", errors="replace").read()[-3000:])




class Session:
    """One test's display, home folder and (when asked for) session bus; `start` launches the test
    host in them, ending the one started before if it still runs."""

    def __init__(self, executable, display, home, bus):
        self.executable, self.display, self.home, self.bus = executable, display, home, bus
        self.host = None

    @property
    def bus_address(self):
        return self.bus.address if self.bus is not None else None

    def start(self, args=()):
        if self.host is not None:
            self.host.kill()
        self.host = start(self.executable, self.display, self.home, args, self.bus_address)
        return self.host

    def close(self, keep_home=False):
        if self.host is not None:
            self.host.kill()
        if self.bus is not None:
            self.bus.stop()
        self.display.stop()
        if not keep_home:
            shutil.rmtree(self.home, ignore_errors=True)


def run(tag, checks, *, bus=False, done="all checks passed", keep_home=False):
    """Runs `checks(session)` for the test host named on the command line (argv[1]) and returns the
    exit status: 0 when every check passed, 1 with the failure reported."""
    display = Display()
    session = Session(sys.argv[1], display, tempfile.mkdtemp(prefix=tag + "-"), SessionBus() if bus else None)
    try:
        checks(session)
        print(done)
        return 0
    except Failure as failure:
        report_failure(failure, display, session.home, tag)
        return 1
    finally:
        session.close(keep_home)
