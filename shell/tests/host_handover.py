#!/usr/bin/env python3
"""Files named to the application rather than chosen in its dialog: on the command line of the
first start, by a second launch (which hands them to the running window and ends), and paths
that cannot be read. All launches share one private session bus, so the application is
single-instance as on a desktop.

usage: host_handover.py <qinglan-office-testhost> <ui-folder>
"""
import os
import shutil
import subprocess
import sys

from host_harness import check, host_environment, run, wait_for

TABS = "[...document.querySelectorAll('[role=tab]')].map(t => t.textContent)"
ACTIVE_TAB = "document.querySelector('[role=tab][aria-selected=true]')?.textContent"
RECENTS = "[...document.querySelectorAll('[data-testid=recent-entry]')].map(e => e.textContent)"


def launch_again(executable, display, home, bus, args, cwd):
    """A second start of the application: it hands its files over and ends at once."""
    result = subprocess.run([executable, *args], env=host_environment(display, home, bus), cwd=cwd,
                            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    check(result.returncode == 0, f"a second launch with {args} ends at once (exit {result.returncode})")


def tabs(host):
    return host.js(f"return {TABS}")


def started_with_files(host, docx, pdf):
    host.wait_js(f"return {TABS}.length === 2", "two tabs from the command line")
    check(tabs(host) == '["季度 报告.docx","three-pages.pdf"]' and host.js(f"return {ACTIVE_TAB}") == '"three-pages.pdf"',
          f"started with a .docx and a .pdf: two tabs in that order, the last one active ({tabs(host)})")
    host.wait_js("return document.querySelectorAll('[data-page-layer]').length === 3", "the PDF's three pages", timeout=60)
    check(host.js(f"return {RECENTS}") == '["three-pages.pdf","季度 报告.docx"]',
          "both files are in the recent list, newest first")
    host.click_element("[role=tab]")
    host.wait_js("return document.body.innerText.includes('季度工作报告')", "the Word document's text")
    check(True, "each file shows in its own viewer, read from the file's bytes")


def second_launch(host, executable, display, home, bus, sheet):
    # Record what the page fetches and what it alerts, still showing the real alert panel.
    host.js("window.qlFetched = []; const fetchBefore = window.fetch;"
            "window.fetch = (url, ...rest) => { qlFetched.push(String(url)); return fetchBefore(url, ...rest); };"
            "window.qlAlerts = []; const alertBefore = window.alert;"
            "window.alert = (message) => { qlAlerts.push(message); alertBefore.call(window, message); };"
            "return true;")
    launch_again(executable, display, home, bus, [os.path.basename(sheet)], cwd=os.path.dirname(sheet))
    host.wait_js(f"return {TABS}.length === 3", "a third tab")
    check(tabs(host).endswith(',"数据.xlsx"]') and host.js(f"return {ACTIVE_TAB}") == '"数据.xlsx"',
          "a second launch with a relative path adds its file to the running window as the active tab")
    host.wait_js("return document.querySelectorAll('[data-grid-area] [data-cell]').length > 0", "the workbook's grid", timeout=60)
    check(len([w for w in host.windows() if w == host.main_window()]) == 1, "still one main window")

    fetched = host.js("return qlFetched.filter(u => u.includes('/handed/'))")
    check(fetched.count("/handed/") == 1, f"the page fetched the handed file once ({fetched})")
    again = host.js("const url = qlFetched.find(u => u.includes('/handed/'));"
                    "const invented = new URL('/handed/' + '0'.repeat(32), location.href).href;"
                    "const out = [];"
                    "for (const u of [url, invented]) {"
                    "  try { const r = await fetch(u); out.push(r.status); } catch { out.push('refused'); }"
                    "}"
                    "return out;")
    check(again == '["refused","refused"]', f"a handed address serves once; an invented one serves nothing ({again})")


def unreadable_paths(host, executable, display, home, bus):
    missing = os.path.join(home, "不存在.docx")
    folder = os.path.join(home, "a folder.pdf")
    os.makedirs(folder)
    before = set(host.windows())
    launch_again(executable, display, home, bus, [missing, folder], cwd=home)
    alert = wait_for(lambda: [w for w in host.windows() if w not in before], "the alert panel")[0]
    display.run("xdotool", "windowfocus", "--sync", alert)
    display.run("xdotool", "key", "Return")
    wait_for(lambda: alert not in host.windows(), "the alert to close")
    check(host.js("return qlAlerts") == '["无法打开“不存在.docx”、“a folder.pdf”：文件不存在或无法读取。"]',
          "a missing file and a folder give one alert panel naming both")
    check(host.js(f"return {TABS}.length") == "3" and "不存在.docx" not in host.js(f"return {RECENTS}"),
          "they open no tab and stay out of the recent list")


def main():
    ui = sys.argv[2]

    def checks(session):
        home = session.home
        docs, other = os.path.join(home, "文档"), os.path.join(home, "other")
        os.makedirs(docs)
        os.makedirs(other)
        docx = shutil.copy(os.path.join(ui, "word/fixtures/report.docx"), os.path.join(docs, "季度 报告.docx"))
        pdf = shutil.copy(os.path.join(ui, "pdf/fixtures/three-pages.pdf"), docs)
        sheet = shutil.copy(os.path.join(ui, "sheet/fixtures/workbook.xlsx"), os.path.join(other, "数据.xlsx"))

        host = session.start([docx, pdf])
        started_with_files(host, docx, pdf)
        second_launch(host, session.executable, session.display, home, session.bus_address, sheet)
        unreadable_paths(host, session.executable, session.display, home, session.bus_address)
        host.key("ctrl+q")
        host.wait_exit()

    return run("ql-host-handover", checks, bus=True, done="all hand-over checks passed")


if __name__ == "__main__":
    sys.exit(main())
