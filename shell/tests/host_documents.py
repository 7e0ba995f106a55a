#!/usr/bin/env python3
"""Each document kind in the real host: a workbook, a Word 97-2003 file, a Word package, a PDF and
a presentation are opened, edited with real input (xdotool) and saved, and the files that land in
~/Downloads are read back; a PowerPoint 97-2003 file is opened and shown. This covers what only the host's web engine does: the engine's
WebAssembly, the PDF worker loaded from the app scheme, and blob downloads.

The native open dialog is exercised by host_integration.py; here the page's file input is
answered from the test's side so that each file reaches the page as a chosen File.

usage: host_documents.py <qinglan-office-testhost> <ui-folder>
"""
import base64
import json
import os
import subprocess
import sys
import zipfile

from host_harness import check, run

# The page's chooser is a detached file input that it clicks; the next click takes the pending file.
ANSWER_CHOOSER = (
    "const click = HTMLInputElement.prototype.click;"
    "HTMLInputElement.prototype.click = function () {"
    "  if (this.type !== 'file' || !window.qlPending) return click.call(this);"
    "  const chosen = new DataTransfer(); chosen.items.add(window.qlPending); window.qlPending = null;"
    "  this.files = chosen.files; this.dispatchEvent(new Event('change'));"
    "};"
    "return true;")

# The host's report on each download, sent once the file has been written whole.
WATCH_DOWNLOADS = (
    "window.qlDownloads = [];"
    "addEventListener('ql-download', (e) => qlDownloads.push(e.detail));"
    "return true;")


def button(label, root="shown()"):
    """A button by its text, or by its title for the icon-only tool buttons; by default inside the
    tab shown."""
    return ("[..." + root + ".querySelectorAll('button')].find(b => b.textContent.trim() === " + repr(label)
            + " || b.title === " + repr(label) + ")")


def open_document(host, path, name=None):
    name = name or os.path.basename(path)
    payload = base64.b64encode(open(path, "rb").read()).decode("ascii")
    host.js(f"window.qlPending = new File([Uint8Array.from(atob('{payload}'), c => c.charCodeAt(0))], {name!r});"
            "return true;")
    host.click_at(*host.screen_point(button("打开文件", "document")))
    host.wait_js("return [...document.querySelectorAll('[role=tab][aria-selected=true]')]"
                 f".some(t => t.textContent.includes({name!r}))", f"a tab for {name}")


def type_text(host, text):
    host.key("End")
    host.display.run("xdotool", "type", "--delay", "30", text)


def downloaded(host, home, name):
    """The file of the download written under `name`, once the host has reported it written."""
    host.wait_js(f"return qlDownloads.some(d => d.name === {name!r})", f"the download {name}")
    report = json.loads(host.js(f"return qlDownloads.find(d => d.name === {name!r})"))
    check(report["ok"] == 1, f"the host wrote {name}")
    host.js(f"qlDownloads = qlDownloads.filter(d => d.name !== {name!r}); return true;")
    return os.path.join(home, "Downloads", name)


def package_text(path, member_prefix):
    with zipfile.ZipFile(path) as package:
        return "".join(package.read(n).decode("utf-8") for n in package.namelist() if n.startswith(member_prefix))


def workbook(host, home, ui):
    open_document(host, os.path.join(ui, "sheet/fixtures/workbook.xlsx"))
    first = "shown().querySelector('[data-grid-area] [data-cell]')"
    host.wait_js(f"return !!{first}", "the grid", timeout=60)
    ref = host.js(f"return {first}.dataset.cell").strip('"')
    cell = f"shown().querySelector('[data-grid-area] [data-cell=\"{ref}\"]')"
    host.click_at(*host.screen_point(cell))
    host.display.run("xdotool", "type", "--delay", "30", "777")
    host.key("Return")
    host.wait_js(f"return {cell}.textContent === '777'", "the edited cell")
    host.click_at(*host.screen_point("shown().querySelector('[data-sheet-save]')"))
    saved = downloaded(host, home, "workbook.xlsx")
    sheets = package_text(saved, "xl/worksheets/")
    check(">777<" in sheets and "青岚" in package_text(saved, "xl/"),
          "a workbook opens, takes an edit and saves as XLSX holding it")


def word(host, home, ui, fixture, saved_name):
    open_document(host, os.path.join(ui, "word/fixtures", fixture))
    last = "[...shown().querySelectorAll('.ql-docx-editor p')].find(p => p.textContent.includes('最后一段'))"
    host.wait_js(f"return !!{last}", f"the text of {fixture}")
    host.click_at(*host.screen_point(last, 0.05, 0.5))
    type_text(host, " EDITED")
    host.wait_js(f"return {last}.textContent.includes('EDITED')", "the edited paragraph")
    host.click_at(*host.screen_point(button("保存 / 另存为 docx")))
    document = package_text(downloaded(host, home, saved_name), "word/document.xml")
    check("EDITED" in document and "季度工作报告" in document,
          f"{fixture} opens, takes an edit and saves as {saved_name} holding it")


def pdf(host, home, ui):
    fixture = os.path.join(ui, "pdf/fixtures/three-pages.pdf")
    open_document(host, fixture)
    # The engine's worker and its WebAssembly module come from the app scheme.
    host.wait_js("return shown().querySelectorAll('[data-page-layer]').length === 3"
                 " && !!shown().querySelector('[data-page=\"0\"] canvas[data-drawn]')", "the first page drawn", timeout=60)
    host.click_at(*host.screen_point(button("高亮")))
    layer = "shown().querySelector('[data-page-layer=\"0\"]')"
    x0, y0 = host.screen_point(layer, 0.2, 0.2)
    x1, y1 = host.screen_point(layer, 0.5, 0.3)
    run = host.display.run
    run("xdotool", "mousemove", "--sync", str(x0), str(y0), "mousedown", "1")
    for step in range(1, 6):
        run("xdotool", "mousemove", "--sync", str(x0 + (x1 - x0) * step // 5), str(y0 + (y1 - y0) * step // 5))
    run("xdotool", "mouseup", "1")
    host.wait_js("return document.body.innerText.includes('3 页 · 批注 1')", "the highlight counted")
    host.click_at(*host.screen_point(button("保存批注 PDF")))
    saved = downloaded(host, home, "three-pages_annotated.pdf")
    with open(fixture, "rb") as f:
        original = f.read()
    with open(saved, "rb") as f:
        written = f.read()
    info = subprocess.run(["pdfinfo", saved], capture_output=True, text=True).stdout
    checked = subprocess.run(["qpdf", "--check", saved], capture_output=True, text=True).returncode
    check("Pages:           3" in info and checked == 0 and written.startswith(original)
          and b"/Highlight" in written[len(original):],
          "a PDF is drawn, takes a highlight and saves it as a Highlight annotation after the original bytes")


def presentation(host, home, ui):
    open_document(host, os.path.join(ui, "slides/fixtures/weekly.ppt"))
    host.wait_js("return [...shown().querySelectorAll('[data-testid=slide] svg text')]"
                 ".some(t => t.textContent === '青岚周报')", "the legacy slide's text", timeout=60)

    open_document(host, os.path.join(ui, "slides/fixtures/weekly.pptx"))
    first = "shown().querySelector('textarea')"
    host.wait_js(f"return !!{first} && {first}.value === '青岚周报'"
                 " && shown().querySelector('[data-testid=slide] svg') !== null", "the first slide and its texts", timeout=60)
    host.click_at(*host.screen_point(first, 0.5, 0.5))
    host.key("ctrl+a")
    host.display.run("xdotool", "type", "--delay", "30", "EDITED")
    host.wait_js(f"return {first}.value === 'EDITED'", "the rewritten text")
    host.click_at(*host.screen_point(button("保存文本修改")))
    original_path = os.path.join(ui, "slides/fixtures/weekly.pptx")
    with zipfile.ZipFile(downloaded(host, home, "weekly.pptx")) as package, zipfile.ZipFile(original_path) as original:
        slide = package.read("ppt/slides/slide1.xml").decode("utf-8")
        untouched = package.namelist() == original.namelist() and all(
            package.read(n) == original.read(n) for n in original.namelist() if n != "ppt/slides/slide1.xml")
    check("<a:t>EDITED</a:t>" in slide and "青岚周报" not in slide and "本周完成：幻灯片阅读" in slide and untouched,
          "a .ppt is shown; a .pptx takes a rewritten text and saves with it, every other part as it was")


def main():
    ui = sys.argv[2]

    def checks(session):
        home = session.home
        host = session.start()
        host.js(ANSWER_CHOOSER)
        host.js(WATCH_DOWNLOADS)
        # Every open tab keeps its view: the checks look inside the one shown.
        host.js("window.shown = () => [...document.querySelectorAll('main > div')]"
                ".find(d => d.style.display !== 'none') ?? document; return true;")
        workbook(host, home, ui)
        word(host, home, ui, "report.doc", "report.docx")
        os.rename(os.path.join(home, "Downloads", "report.docx"), os.path.join(home, "report-from-doc.docx"))
        word(host, home, ui, "report.docx", "report.docx")
        pdf(host, home, ui)
        presentation(host, home, ui)
        host.key("ctrl+q")
        host.wait_exit()

    return run("ql-host-docs", checks, done="all document checks passed")


if __name__ == "__main__":
    sys.exit(main())
