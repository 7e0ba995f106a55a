#!/usr/bin/env python3
"""Starts the test host under its own Xvfb and checks what a user gets: the window, the page,
the open dialog, downloads, the alert, keyboard editing, the navigation guard, and storage
that survives a restart. Real input comes from xdotool; the test host's stdin hook evaluates
scripts in the page and reports when the welcome pane is painted.

usage: host_integration.py <qinglan-office-testhost> <fixtures-folder>
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

from host_harness import TITLE, Failure, check, run, wait_for


def confirm_dialog(host, display, dialog):
    """Return in the location entry, pressed again while the dialog stays (the first Return may only
    take the completion). The dialog may close at any moment, so a key that finds it gone is fine.
    True once it has closed."""
    for _ in range(5):
        if dialog not in host.windows():
            return True
        display.run("xdotool", "windowfocus", "--sync", dialog, check_rc=False)
        display.run("xdotool", "key", "Return", check_rc=False)
        try:
            wait_for(lambda: dialog not in host.windows(), "the open dialog to close", timeout=15)
            return True
        except Failure:
            continue
    return False


def new_dialog(host, before):
    """The open dialog that appeared since `before` (not a tooltip or other passing window)."""
    def found():
        return [w for w in host.windows() if w not in before
                and host.display.run("xdotool", "getwindowname", w, check_rc=False).strip() == "打开"]
    return wait_for(found, "the open dialog")[0]


def first_run(host, display, home, fixtures):
    window = host.main_window()
    check(display.run("xdotool", "getwindowname", window).strip() == TITLE, "window title")
    info = display.run("xwininfo", "-id", window)
    size = (int(re.search(r"Width: (\d+)", info).group(1)), int(re.search(r"Height: (\d+)", info).group(1)))
    check(size == (1200, 800), f"window opens at 1200 x 800 (got {size})")
    hints = display.run("xprop", "-id", window, "WM_NORMAL_HINTS")
    minimum = re.search(r"minimum size: (\d+) by (\d+)", hints)
    check(minimum and int(minimum.group(1)) == 800 and int(minimum.group(2)) >= 600,
          f"window cannot be made smaller than 800 x 600 ({minimum and minimum.group(0)})")
    check(host.js("return !!document.querySelector('[data-testid=welcome]')") == "true", "welcome pane shown")
    fonts = host.js("return getComputedStyle(document.body).fontFamily")
    check(fonts.find("Plus Jakarta Sans") > 3 and fonts.rstrip('"').endswith("sans-serif"),
          f"the desktop's Chinese family leads the page's own font list ({fonts})")
    check(host.js("return document.documentElement.dataset.theme") == '"light"', "starts light")

    # Serving: the page's assets with their content types, anything else 404. The page names the
    # viewers' script, which names the PDF engine's worker, which names the engine's WebAssembly.
    served = host.js(
        "const page = await (await fetch(location.href)).text();"
        "const script = new URL(page.match(/\\.\\/assets\\/index-[\\w-]+\\.js/)[0], location.href).href;"
        "const style = document.querySelector('link[rel=stylesheet]').href;"
        "const text = await (await fetch(script)).text();"
        "const worker = new URL('./' + text.match(/pdf-engine-[\\w-]+\\.js/)[0], script).href;"
        "const engine = await (await fetch(worker)).text();"
        "const wasm = new URL('./' + engine.match(/pdfium-[\\w-]+\\.wasm/)[0], worker).href;"
        "const out = [];"
        "for (const url of [location.href, script, style, worker, wasm, new URL('/nothing.js', location.href).href]) {"
        "  const r = await fetch(url); out.push(r.status + ' ' + r.headers.get('content-type'));"
        "}"
        "return out.join(';');")
    check(served == '"200 text/html;200 text/javascript;200 text/css;200 text/javascript;200 application/wasm;404 text/plain"',
          f"assets served with their content types, other paths 404 ({served})")

    # The PDF engine's Chinese face: fontconfig's choice, whole, with the face's index in the file.
    font = subprocess.run(["fc-match", "-f", "%{file}\n%{index}", "serif:lang=zh-cn"],
                          capture_output=True, text=True).stdout.split("\n")
    # The engine's worker asks synchronously, while it draws: the scheme answers such a request too.
    engine_font = host.js(
        "const url = new URL('/engine-fonts/cjk', location.href).href;"
        "const worker = new Worker(URL.createObjectURL(new Blob(["
        "  'onmessage = (e) => { const r = new XMLHttpRequest(); r.open(\"GET\", e.data, false);"
        "  r.responseType = \"arraybuffer\"; r.send();"
        "  postMessage(r.status + \" \" + r.getResponseHeader(\"X-Font-Face-Index\") + \" \" + r.response.byteLength); }'"
        "], {type: 'text/javascript'})));"
        "const answer = new Promise((resolve) => { worker.onmessage = (e) => resolve(e.data); worker.onerror = (e) => resolve('error ' + e.message); });"
        "worker.postMessage(url);"
        "return await answer;")
    check(engine_font == f'"200 {int(font[1] or 0)} {os.path.getsize(font[0])}"',
          f"the desktop's Chinese font served to the PDF engine ({engine_font}, {font})")

    chosen = os.path.join(home, "chosen")
    os.makedirs(chosen)
    shutil.copy(os.path.join(fixtures, "notes.txt"), chosen)
    # Cancelling the dialog changes nothing.
    before = set(host.windows())
    host.click_element("[data-testid=welcome] button")
    dialog = new_dialog(host, before)
    display.run("xdotool", "windowfocus", "--sync", dialog)
    display.run("xdotool", "key", "Escape")
    wait_for(lambda: dialog not in host.windows(), "the dialog to close")
    check(host.js("return document.querySelectorAll('[role=tab]').length") == "0"
          and host.js("return !!document.querySelector('[data-testid=welcome]')") == "true",
          "a cancelled dialog changes nothing")

    # The open dialog: a real click, a path typed into the native dialog. Synthetic typing into
    # the dialog's location entry races its completion under load, so a lost attempt is retried.
    def choose_in_dialog():
        before = set(host.windows())
        host.click_element("aside button")
        dialog = new_dialog(host, before)
        display.run("xdotool", "windowfocus", "--sync", dialog)
        display.run("xdotool", "key", "--clearmodifiers", "ctrl+l")
        display.run("xdotool", "type", "--delay", "20", os.path.join(chosen, "notes.txt"))
        if not confirm_dialog(host, display, dialog):
            while dialog in host.windows():
                display.run("xdotool", "windowfocus", "--sync", dialog, check_rc=False)
                display.run("xdotool", "key", "Escape", check_rc=False)
                wait_for(lambda: dialog not in host.windows(), "the dialog to close on Escape")
            return False
        # The dialog has answered: the file is on its way.
        host.wait_js("return [...document.querySelectorAll('[role=tab]')].some(t => t.textContent.includes('notes.txt'))",
                     "a tab for the chosen file")
        return True

    attempts = 1
    while not choose_in_dialog():
        attempts += 1
        check(attempts <= 3, "the open dialog hands the typed file to the page within three attempts")
        print(f"# open dialog attempt {attempts}", flush=True)
    check(True, "a file chosen in the open dialog becomes a tab (any type may be chosen)")
    check("不支持的文件格式：.txt" in host.js("return document.body.innerText"), "the page shows the unsupported line")

    # Downloads: no question, counter names, nothing outside Downloads.
    downloads = os.path.join(home, "Downloads")
    check(not os.path.exists(downloads), "no Downloads folder yet")
    save = ("const a = document.createElement('a');"
            "a.href = URL.createObjectURL(new Blob([{text!r}]));"
            "a.download = {name!r}; document.body.appendChild(a); a.click(); a.remove(); return true;")
    host.js(save.format(text="first", name="报告.docx"))
    wait_for(lambda: os.path.exists(os.path.join(downloads, "报告.docx"))
             and open(os.path.join(downloads, "报告.docx")).read() == "first", "the first download")
    host.js(save.format(text="second", name="报告.docx"))
    second = os.path.join(downloads, "报告 (1).docx")
    wait_for(lambda: os.path.exists(second) and open(second).read() == "second", "the second download")
    check(open(os.path.join(downloads, "报告.docx")).read() == "first",
          "saving 报告.docx twice gives 报告.docx and 报告 (1).docx, nothing overwritten")
    host.js(save.format(text="hostile", name="../逃逸.txt"))
    wait_for(lambda: os.path.exists(os.path.join(downloads, "逃逸.txt")), "the hostile-named download")
    check(not os.path.exists(os.path.join(home, "逃逸.txt")), "a name with ../ stays inside Downloads")

    # The alert: the page waits until it is dismissed.
    before = set(host.windows())
    # The alert may hold the page before this script's answer leaves it, so the answer is not awaited.
    host.send("setTimeout(() => alert('无法打开“旧稿”：文件不存在或无法读取。'), 100); return true;")
    alert = wait_for(lambda: [w for w in host.windows() if w not in before], "the alert panel")[0]
    blocked = host.send("return 'after alert';")
    check(host.reply(blocked, timeout=1.5) is None, "the page waits while the alert is up")
    display.run("xdotool", "windowfocus", "--sync", alert)
    display.run("xdotool", "key", "Return")
    check(host.reply(blocked) == '"after alert"', "dismissing the alert lets the page go on")
    wait_for(lambda: alert not in host.windows(), "the alert to close")

    # Keyboard editing through the Edit menu's shortcuts.
    host.js("window.qlKeys = [];"
            "addEventListener('keydown', e => { if (e.ctrlKey && e.key.length === 1) qlKeys.push(e.key.toLowerCase()); }, true);"
            "const t = document.createElement('textarea'); t.id = 'ql-probe';"
            "document.body.appendChild(t); t.focus(); return true;")
    host.key("a", "b", "c")
    host.wait_js("return document.getElementById('ql-probe').value === 'abc'", "typing into a text field")
    probe = "const t = document.getElementById('ql-probe'); "
    host.key("ctrl+a")
    host.wait_js(probe + "return t.selectionStart === 0 && t.selectionEnd === 3", "select all")
    host.key("ctrl+c")
    host.key("End")
    host.wait_js(probe + "return t.selectionStart === 3 && t.selectionEnd === 3", "the caret at the end")
    host.key("ctrl+v")
    host.wait_js(probe + "return t.value === 'abcabc'", "copy and paste")
    host.key("ctrl+z")
    host.wait_js("return document.getElementById('ql-probe').value === 'abc'", "undo")
    host.key("ctrl+shift+z")
    host.wait_js("return document.getElementById('ql-probe').value === 'abcabc'", "redo")
    check(True, "copy, paste, undo and redo work from the keyboard")
    check(host.js("return qlKeys.join(' ')") == '"a c v z z"', "the page sees the edit keys first")
    host.js("addEventListener('keydown', e => { if (e.ctrlKey && e.key === 'z') e.preventDefault(); }); return true;")
    host.key("ctrl+z")
    host.wait_js("return qlKeys.length === 6", "the page's own Ctrl+Z")
    time.sleep(0.5)
    check(host.js("return document.getElementById('ql-probe').value") == '"abcabc"',
          "a page that handles Ctrl+Z itself is not overridden")
    host.js("document.getElementById('ql-probe').remove(); return true;")

    # The page never leaves the app origin (a dropped file is a navigation to file://).
    # WebKit itself refuses a file: address from this origin; a web address reaches the host's guard,
    # whose refusal the test host reports, so it tells the test when the navigations are over.
    start_url = host.js("return location.href")
    host.js("location.href = " + repr("file://" + os.path.join(chosen, "notes.txt")) + "; return true;")
    host.js("location.href = 'https://example.com/'; return true;")
    host.wait_event("refused https://example.com/")
    check(host.js("return location.href") == start_url and host.js("return document.querySelectorAll('[role=tab]').length") == "1",
          "navigating to a file or a web address keeps the interface")

    # Dark theme through the top bar, then quit with the menu's shortcut.
    host.click_element("header button[title='切换深色']")
    host.wait_js("return document.documentElement.dataset.theme === 'dark'", "the dark theme")
    host.key("ctrl+q")
    host.wait_exit()
    check(host.process.returncode == 0, "Ctrl+Q quits")


def web_processes(root_pid):
    """Pids of the WebKit web processes among the descendants of `root_pid`."""
    parents, names = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace").read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        parents[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
        names[int(entry)] = name
    found = []
    for pid in parents:
        ancestor = parents.get(pid)
        while ancestor is not None and ancestor != root_pid:
            ancestor = parents.get(ancestor)
        if ancestor == root_pid and names[pid].startswith("WebKitWebProces"):
            found.append(pid)
    return found


def second_run(host):
    check(host.js("return document.documentElement.dataset.theme") == '"dark"', "the theme survives a restart")
    names = host.js("return [...document.querySelectorAll('[data-testid=recent-entry]')].map(e => e.textContent)")
    check("notes.txt" in names, f"the recent list survives a restart ({names})")
    # A web process that dies (here: killed as a crash would end it) gives a fresh page and a message.
    pages = web_processes(host.process.pid)
    check(len(pages) >= 1, f"the page runs in its own web process ({pages})")
    loads = sum(1 for e in host.events if e.startswith("load-finished"))
    for pid in pages:
        os.kill(pid, signal.SIGKILL)
    wait_for(lambda: host._pump(0.2) or sum(1 for e in host.events if e.startswith("load-finished")) > loads,
             "the page to load again after its web process died", timeout=120)
    host.wait_js("return !!document.querySelector('[data-testid=welcome]')", "the welcome pane after the reload")
    panels = wait_for(lambda: [w for w in host.windows() if w != host.main_window()], "a message that the page was reloaded")
    check(len(panels) == 1, "a message says the page was reloaded")
    host.display.run("xdotool", "windowfocus", "--sync", panels[0])
    host.display.run("xdotool", "key", "Return")
    wait_for(lambda: len(host.windows()) == 1, "the message to be dismissed")


def main():
    fixtures = sys.argv[2]

    def checks(session):
        host = session.start()
        first_run(host, session.display, session.home, fixtures)
        host = session.start()
        second_run(host)
        host.key("ctrl+q")
        host.wait_exit()

    return run("ql-host-test", checks, done="all host checks passed")


if __name__ == "__main__":
    sys.exit(main())
