#!/usr/bin/env python3
"""Work is never lost in the installed application: Ctrl+W closes one tab, the window asks
before it closes with an edited tab, a save names the file as written (counter included) and
shows it in the file manager, a failed download is reported, dropped files open as tabs, recent
entries reopen their files, and the window keeps its size. Real keys come from xdotool; all
starts share one private session bus, on which dbus-monitor watches for the file manager call.

usage: host_frame.py <qinglan-office-testhost> <ui-folder>
"""
import os
import shutil
import subprocess
import sys
import threading

from host_harness import check, run, wait_for

TABS = "[...document.querySelectorAll('[role=tab]')].map(t => t.textContent)"
ACTIVE_TAB = "document.querySelector('[role=tab][aria-selected=true]')?.textContent"
RECENTS = "[...document.querySelectorAll('[data-testid=recent-entry]')].map(e => e.textContent)"
DIALOG = "(document.querySelector('[role=dialog]')?.textContent ?? '')"
NOTICES = "[...document.querySelectorAll('[data-testid=notice]')].map(n => n.textContent).join('|')"
DOT = "!!document.querySelector('[role=tab][aria-selected=true] [data-testid=edited-dot]')"


class Monitor:
    """dbus-monitor on the test bus, collecting the file manager calls it sees."""

    def __init__(self, address):
        self.process = subprocess.Popen(
            ["dbus-monitor", "--address", address, "interface='org.freedesktop.FileManager1'"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.text = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.text.append(line)

    def seen(self):
        return "".join(self.text)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def edit_cell(host, value):
    """Selects the grid's first cell with a real click and types over it."""
    first = "[...document.querySelectorAll('[data-grid-area] [data-cell]')].find(c => c.offsetParent)"
    host.wait_js(f"return !!({first})", "the grid", timeout=60)
    ref = host.js(f"return ({first}).dataset.cell").strip('"')
    cell = f"[...document.querySelectorAll('[data-grid-area] [data-cell=\"{ref}\"]')].find(c => c.offsetParent)"
    host.click_at(*host.screen_point(cell))
    host.display.run("xdotool", "type", "--delay", "30", value)
    host.key("Return")
    host.wait_js(f"return ({cell}).textContent === {value!r}", "the edited cell")
    host.wait_js(f"return {DOT}", "the edited tab's dot")


def keys_and_close_question(host, display, home, monitor):
    host.wait_js(f"return {TABS}.length === 2", "two tabs from the command line", timeout=60)
    check(host.js(f"return {ACTIVE_TAB}") == '"notes.txt"', "the last file named is active")
    host.key("ctrl+w")
    host.wait_js(f"return {TABS}.length === 1", "Ctrl+W to close the tab")
    check(host.process.poll() is None and host.js(f"return {ACTIVE_TAB}") == '"库存.xlsx"',
          "Ctrl+W closes one tab, not the application")

    edit_cell(host, "777")
    host.key("ctrl+q")
    host.wait_js(f"return {DIALOG}.includes('库存.xlsx')", "the close question")
    check(host.process.poll() is None, "Ctrl+Q with an edited tab asks and keeps the window")
    host.key("Escape")
    host.wait_js("return !document.querySelector('[role=dialog]')", "the question to go")
    check(host.process.poll() is None and host.main_window() is not None and host.js(f"return {DOT}") == "true",
          "取消 keeps the window and the edit")

    # The name is taken in Downloads: the notice names the file as the host wrote it.
    downloads = os.path.join(home, "Downloads")
    os.makedirs(downloads, exist_ok=True)
    open(os.path.join(downloads, "库存.xlsx"), "w").write("older")
    host.key("ctrl+s")
    host.wait_js(f"return {NOTICES}.includes('已保存到「下载」：库存 (1).xlsx')", "the save notice", timeout=60)
    saved = os.path.join(downloads, "库存 (1).xlsx")
    check(os.path.getsize(saved) > 0 and open(os.path.join(downloads, "库存.xlsx")).read() == "older",
          "Ctrl+S saves; the notice names the final file, counter included")
    # The notice comes as the save is told; the view clears its dot when the save returns.
    host.wait_js(f"return !{DOT}", "the dot to clear")
    check(True, "the save clears the dot")

    host.js("[...document.querySelectorAll('[data-testid=notice] button')].find(b => b.textContent === '打开所在文件夹').click();"
            "return true;")
    wait_for(lambda: "ShowItems" in monitor.seen(), "the file manager call")
    check("/Downloads/%E5%BA%93%E5%AD%98%20(1).xlsx\"" in monitor.seen(),
          "打开所在文件夹 asks the desktop's file manager to show the saved file")

    # A download the host cannot write fails the save and says so; the edit stays.
    edit_cell(host, "888")
    os.rename(downloads, downloads + ".kept")
    open(downloads, "w").write("a file where the folder was")
    host.key("ctrl+s")
    host.wait_js(f"return {NOTICES}.includes('保存失败')", "the failure notice", timeout=60)
    check(host.js(f"return {DOT}") == "true", "a download that cannot be written fails the save and keeps the dot")
    os.remove(downloads)
    os.rename(downloads + ".kept", downloads)

    # Closing the window with the edit: one question naming it; 不保存 ends the application.
    display.run("xdotool", "windowsize", "--sync", host.main_window(), "1000", "700")
    host.key("ctrl+shift+w")
    host.wait_js(f"return {DIALOG}.includes('「库存.xlsx」')", "the question before closing")
    host.js("[...document.querySelectorAll('[role=dialog] button')].find(b => b.textContent === '不保存').click(); return true;")
    host.wait_exit()
    check(host.process.returncode == 0, "不保存 closes the window and ends the application")


def reopen_drop_and_size(host, display, home, book, notes):
    window = host.main_window()
    geometry = display.run("xdotool", "getwindowgeometry", window)
    check("1000x700" in geometry, f"the window comes back at the size it was closed at ({geometry.split()[-1]})")
    check(host.js(f"return {RECENTS}") == '["notes.txt","库存.xlsx"]', "both files are in the recent list")
    stored = host.js("return localStorage.getItem('ql_office_recents')")
    check(home not in stored and "文档" not in stored and '\\"file\\":' in stored,
          "the page's recent entries hold opaque ids, no path")

    host.js("document.querySelector('[data-testid=recent-entry]').click(); return true;")
    host.wait_js(f"return {TABS}.length === 1 && {ACTIVE_TAB} === 'notes.txt'", "the recent entry to reopen")
    check(True, "a recent entry reopens its file")

    os.remove(book)
    host.js("[...document.querySelectorAll('[data-testid=recent-entry]')].find(e => e.textContent === '库存.xlsx').click();"
            "return true;")
    host.wait_js(f"return {NOTICES}.includes('文件已移动或删除')", "the missing-file notice")
    host.js("[...document.querySelectorAll('[data-testid=notice] button')].find(b => b.textContent === '移除记录').click();"
            "return true;")
    host.wait_js(f"return JSON.stringify({RECENTS}) === '[\"notes.txt\"]'", "the entry to go")
    check(True, "a moved or deleted file says so and its entry can be removed")

    other = os.path.join(home, "拖入")
    os.makedirs(other)
    first = shutil.copy(notes, os.path.join(other, "甲.txt"))
    second = shutil.copy(notes, os.path.join(other, "乙.txt"))
    answer = host.js("!drop " + first + "\t" + second)
    check(answer == "true", "the window's drop target takes dropped files")
    host.wait_js(f"return {TABS}.length === 3", "the dropped files' tabs")
    check(host.js(f"return {TABS}") == '["notes.txt","甲.txt","乙.txt"]' and host.js("return location.pathname") == '"/index.html"',
          "dropped files open as tabs in order, without leaving the page")
    host.key("ctrl+q")
    host.wait_exit()
    check(host.process.returncode == 0, "with nothing edited Ctrl+Q quits without a question")


def main():
    ui = sys.argv[2]

    def checks(session):
        home = session.home
        monitor = Monitor(session.bus_address)
        try:
            docs = os.path.join(home, "文档")
            os.makedirs(docs)
            book = shutil.copy(os.path.join(ui, "sheet/fixtures/workbook.xlsx"), os.path.join(docs, "库存.xlsx"))
            notes = os.path.join(docs, "notes.txt")
            open(notes, "w").write("notes")

            host = session.start([book, notes])
            keys_and_close_question(host, session.display, home, monitor)
            host = session.start()
            reopen_drop_and_size(host, session.display, home, book, notes)
        finally:
            monitor.stop()

    return run("ql-host-frame", checks, bus=True, done="all frame checks passed")


if __name__ == "__main__":
    sys.exit(main())
