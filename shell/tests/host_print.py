#!/usr/bin/env python3
"""Printing through the host: 打印… and 导出为 PDF… in the 文件 menu ask the page to print (event
ql-print, with toFile for the export), and the page's window.print() is printed by WebKit's print
operation; a PDF is printed by the host's own print operation, page by page. The test host prints without a dialog into a folder ($QL_TEST_PRINT_FOLDER) and reports
each file; poppler reads what it wrote. Menu actions are activated over the session bus, as the
menu bar does.

usage: host_print.py <qinglan-office-testhost> <ui-folder>
"""
import os
import re
import shutil
import subprocess
import sys
import zipfile

from host_harness import check, run, wait_for

# A three-page document in the print media, landscape, with the frame hidden as the frame's print
# view does; like the frame, it takes the document out at afterprint.
PRINT_PAGES = (
    "const style = document.createElement('style');"
    "style.textContent = '@page { size: 297mm 210mm; margin: 0 }"
    " @media print { body > :not(#print-test) { display: none !important } }"
    " @media screen { #print-test { display: none } }"
    " .sheet { height: 180mm; font: 24pt sans-serif; break-after: page } .sheet:last-child { break-after: auto }';"
    "const tree = document.createElement('div'); tree.id = 'print-test';"
    "for (const text of ['第一页 page one', '第二页 page two', '第三页 page three']) {"
    "  const sheet = document.createElement('div'); sheet.className = 'sheet'; sheet.textContent = text; tree.append(sheet);"
    "}"
    "document.head.append(style); document.body.append(tree);"
    "window.qlAfterPrint = false;"
    "addEventListener('afterprint', () => { qlAfterPrint = true; tree.remove(); style.remove(); }, { once: true });"
)


def activate(session, action):
    """Activates an application action over D-Bus, as the menu bar does."""
    result = subprocess.run(
        ["gdbus", "call", "--session", "--dest", "cn.qinglan.Office", "--object-path", "/cn/qinglan/Office",
         "--method", "org.gtk.Actions.Activate", action, "[]", "{}"],
        env={**os.environ, "DBUS_SESSION_BUS_ADDRESS": session.bus_address}, capture_output=True, text=True, timeout=30)
    check(result.returncode == 0, f"the {action} action is there ({result.stderr.strip()})")


def printed(host, count):
    """The host's reports of finished prints: [(path, file|printer, finished|failed)]."""
    def reports():
        found = [e.split(" ")[1:] for e in host.events if e.startswith("printed ")]
        return found if len(found) >= count else None
    return wait_for(lambda: (host._pump(0.2), reports())[1], f"{count} print(s) to finish", timeout=120)


def pdf_facts(path):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, timeout=60).stdout
    text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True, timeout=60).stdout
    pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
    size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+)", info)
    return pages, (float(size.group(1)), float(size.group(2))), text


def menu_asks_the_page(host, session):
    host.js("window.qlPrintRequests = [];"
            "addEventListener('ql-print', (e) => qlPrintRequests.push(e.detail.toFile)); return true;")
    activate(session, "print")
    host.wait_js("return qlPrintRequests.length === 1", "the page to hear 打印…")
    activate(session, "export-pdf")
    host.wait_js("return qlPrintRequests.length === 2", "the page to hear 导出为 PDF…")
    check(host.js("return qlPrintRequests") == "[false,true]",
          "打印… and 导出为 PDF… ask the page to print, the export with toFile")
    check(not any(e.startswith("printed ") for e in host.events), "the host prints nothing by itself")


def page_prints(host, session):
    # 导出为 PDF… that the page did not take (above) leaves nothing behind: a print the page starts
    # itself (Ctrl+P, the top bar) goes to a printer.
    host.js(PRINT_PAGES + "setTimeout(() => window.print(), 0); return true;")
    (path, output, outcome), = printed(host, 1)
    check(outcome == "finished" and output == "printer",
          f"a print the page starts itself is not preselected as a file ({output}, {outcome})")
    pages, (width, height), text = pdf_facts(path)
    check(pages == 3, f"the PDF has the document's three pages ({pages})")
    # This bare tree lacks the frame's print faces: WebKit's PDF writer draws the desktop's CJK font
    # (CFF outlines) as Type 3 glyphs whose text maps back poorly (一 reads as the radical ⼀), so
    # the pages are told apart by their Latin text. The deck below prints through the frame.
    sheets = text.split("\f")
    check([("page " + n) in sheets[i] for i, n in enumerate(["one", "two", "three"])] == [True] * 3,
          f"poppler reads each page's text, in order ({text!r})")
    check("青岚办公" not in text and "打开" not in text, "none of the frame is printed")
    print(f"   page size {width:.0f} x {height:.0f} pt", flush=True)
    check(host.js("return qlAfterPrint && !document.getElementById('print-test')") == "true",
          "afterprint came, and taking the document out then did not spoil the printed pages")

    # The page takes 导出为 PDF… (cancels the event) and prints: to a file.
    host.js(PRINT_PAGES + "addEventListener('ql-print', (e) => { e.preventDefault(); setTimeout(() => window.print(), 0); },"
            " { once: true }); return true;")
    activate(session, "export-pdf")
    second = printed(host, 2)[1]
    check(second[1] == "file" and second[2] == "finished", f"window.print() after 导出为 PDF… is printed to a file ({second[1]})")
    check(pdf_facts(second[0])[0] == 3, "and has the same three pages")


def slide_size_pt(deck):
    """The deck's slide size in points, from its presentation part."""
    with zipfile.ZipFile(deck) as package:
        part = package.read("ppt/presentation.xml").decode("utf-8")
    size = re.search(r'<p:sldSz[^>]*\bcx="(\d+)"[^>]*\bcy="(\d+)"', part)
    return int(size.group(1)) / 12700, int(size.group(2)) / 12700


def deck_on_its_own_paper(host, session, deck):
    """WebKit ignores CSS page sizes: the frame passes the deck's slide size to the host, which
    prints on that paper, so each slide fills a landscape page of its own aspect."""
    slides = len([n for n in zipfile.ZipFile(deck).namelist() if re.fullmatch(r"ppt/slides/slide\d+\.xml", n)])
    host.wait_js(f"return document.querySelectorAll('[data-testid=thumbnail]').length === {slides}", "every slide of the deck")
    # The view hands the frame its new print view after the render that shows the last slide.
    host.js("await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return true;")
    before = len([e for e in host.events if e.startswith("printed ")])
    activate(session, "print")
    path, output, outcome = printed(host, before + 1)[-1]
    pages, (width, height), text = pdf_facts(path)
    slide_width, slide_height = slide_size_pt(deck)
    check(outcome == "finished" and abs(width - slide_width) < 3 and abs(height - slide_height) < 3,
          f"a deck prints on paper of its slide size, landscape ({width:.0f} x {height:.0f} pt,"
          f" slides {slide_width:.0f} x {slide_height:.0f} pt)")
    check(pages == slides, f"one page per slide, no slide spilling onto another sheet ({pages} pages, {slides} slides)")
    # Printed through the frame, Chinese is drawn from a TrueType-outlined face, embedded as text.
    sheets = text.split("\f")
    check(all(word in sheets[i] for i, word in enumerate(["青岚周报", "本周数据", "谢谢"])),
          f"the slides' Chinese text comes back from the PDF, page by page ({text!r})")


def through_the_dialog(host, session):
    """The host users run: 导出为 PDF… opens the print dialog with print-to-file preselected, as a PDF
    in the downloads folder named after the document; the default button writes it. 打印… then
    opens the dialog again, and cancelling it prints nothing."""
    display, home = session.display, session.home
    before = set(host.windows())
    host.js(PRINT_PAGES + "document.title = '季度 报告.pptx';"
            "addEventListener('ql-print', (e) => { e.preventDefault(); setTimeout(() => window.print(), 0); },"
            " { once: true }); return true;")
    activate(session, "export-pdf")
    dialog = wait_for(lambda: [w for w in host.windows() if w not in before], "the print dialog", timeout=60)[0]
    display.run("xdotool", "windowfocus", "--sync", dialog)
    display.run("xdotool", "key", "Return")
    exported = os.path.join(home, "Downloads", "季度 报告.pdf")
    wait_for(lambda: os.path.exists(exported) and pdf_pages_or_none(exported) == 3,
             "the exported PDF in the downloads folder", timeout=120)
    check(True, "导出为 PDF… preselects print-to-file: the dialog's default button writes 季度 报告.pdf into Downloads, 3 pages")
    wait_for(lambda: dialog not in host.windows(), "the dialog to close")
    host.wait_js("return qlAfterPrint", "afterprint after the dialog")

    host.js(PRINT_PAGES + "addEventListener('ql-print', (e) => { e.preventDefault(); setTimeout(() => window.print(), 0); },"
            " { once: true }); return true;")
    before = set(host.windows())
    activate(session, "print")
    dialog = wait_for(lambda: [w for w in host.windows() if w not in before], "the print dialog again", timeout=60)[0]
    display.run("xdotool", "windowfocus", "--sync", dialog)
    display.run("xdotool", "key", "Escape")
    wait_for(lambda: dialog not in host.windows(), "the dialog to close on Escape")
    # WebKit sends neither beforeprint nor afterprint for a cancelled dialog: the page must not
    # wait for afterprint (the frame's print mode ends when print() returns without beforeprint).
    check(host.js("return qlAfterPrint") == "false" and
          sorted(os.listdir(os.path.join(home, "Downloads"))) == ["季度 报告.pdf"],
          "a cancelled dialog prints nothing and sends no afterprint; the page answers at once")


def page_sizes(path):
    """Each page's size in points, as poppler reads it."""
    info = subprocess.run(["pdfinfo", "-f", "1", "-l", "1000", path], capture_output=True, text=True, timeout=60).stdout
    return [(float(w), float(h)) for w, h in re.findall(r"Page\s+\d+ size:\s+([\d.]+) x ([\d.]+)", info)]


def page_pictures(path):
    """[(page, width, height)] of the pictures on the pages."""
    listing = subprocess.run(["pdfimages", "-list", path], capture_output=True, text=True, timeout=60).stdout
    return [(int(f[0]), int(f[3]), int(f[4])) for f in (line.split() for line in listing.splitlines()[2:]) if f]


def pdf_prints_page_by_page(host, session, pdf):
    """A PDF tab prints through the host, one page picture at a time: 导出为 PDF… gives each page on
    its own paper (a cropped portrait page, a page turned to landscape, one turned the other way),
    each sheet covered by its page's picture."""
    host.wait_js("return !!document.querySelector('[data-page=\"0\"] canvas[data-drawn]')", "the PDF's first page",
                 timeout=120)
    before = len([e for e in host.events if e.startswith("printed ")])
    activate(session, "export-pdf")
    path, output, outcome = printed(host, before + 1)[-1]
    check(outcome == "finished" and output == "file", f"导出为 PDF… of a PDF is printed to a file ({output}, {outcome})")
    sizes = page_sizes(path)
    expected = [(400, 600), (792, 612), (600, 400)]
    check(len(sizes) == 3 and all(abs(w - ew) < 3 and abs(h - eh) < 3 for (w, h), (ew, eh) in zip(sizes, expected)),
          f"three pages, each on paper of its own size and orientation ({sizes})")
    pictures = page_pictures(path)
    check([p for p, _, _ in pictures] == [1, 2, 3] and
          all(abs(w / h - ew / eh) < 0.01 and w >= ew * 150 / 72 - 1 for (_, w, h), (ew, eh) in zip(pictures, expected)),
          f"each page is one picture of the page's shape, at 150 dpi or more ({pictures})")
    check(host.js("return [typeof window.qlPrintPage, !!document.querySelector('[data-testid=print-progress]')]")
          == '["undefined",false]', "afterwards the page holds nothing of the print")


# A page that answers the host's requests for pictures with `body` (given index, w and h), then asks
# for a print of `pages`.
ASK_FOR_PAGES = ("window.qlPrintPage = async (index, w, h) => {{ {body} }};"
                 "return await window.webkit.messageHandlers.qlHost.postMessage("
                 "{{request: 'print-pages', title: '测试', to_file: false, pages: {pages}}});")
BLANK_PICTURE = ("const c = document.createElement('canvas'); c.width = w; c.height = h;"
                 "return c.toDataURL('image/png').split(',')[1];")
A4 = "[{width_mm: 210, height_mm: 297}, {width_mm: 297, height_mm: 210}]"


def host_checks_what_the_page_sends(host, session):
    """Every value from the page is checked: pages no paper has are refused before any dialog, and a
    picture that is missing, not a picture or of another size ends the print with an alert, never a
    crash. A print the page cancels while a page is on its way writes nothing."""
    display = session.display
    cases = [
        ("no pages", "[]", BLANK_PICTURE, "refused"),
        ("pages that are no list", "'A4'", BLANK_PICTURE, "refused"),
        ("a side of 5 mm", "[{width_mm: 5, height_mm: 297}]", BLANK_PICTURE, "refused"),
        ("a side that is no number", "[{width_mm: '210', height_mm: 297}]", BLANK_PICTURE, "refused"),
        ("an answer that is no picture", A4, "return 'garbage';", "failed"),
        ("a picture of another size", A4, "w = 2; h = 3; " + BLANK_PICTURE, "failed"),
        ("a page that throws", A4, "throw new Error('boom');", "failed"),
        ("a page that answers nothing", A4, "return 42;", "failed"),
        ("the page's own pictures", A4, BLANK_PICTURE, "printed"),
        ("a cancel while a page is on its way", A4,
         "await window.webkit.messageHandlers.qlHost.postMessage({request: 'print-cancel'}); return 'cancelled';",
         "cancelled"),
    ]
    for what, pages, body, expected in cases:
        windows = set(host.windows())
        reports = len([e for e in host.events if e.startswith("printed ")])
        answer = host.js(ASK_FOR_PAGES.format(body=body, pages=pages), timeout=120)
        check(answer == f'"{expected}"', f"{what}: the host answers {answer}")
        if expected == "refused":
            continue
        path, _, outcome = printed(host, reports + 1)[-1]
        written = {"printed": "finished", "failed": "failed", "cancelled": "cancelled"}[expected]
        check(outcome == written and os.path.exists(path) == (expected == "printed"),
              f"{what}: the print ends {outcome}, {'a file' if os.path.exists(path) else 'no file'} written")
        if expected == "failed":
            alert = wait_for(lambda: [w for w in host.windows() if w not in windows], "the alert", timeout=60)[0]
            display.run("xdotool", "windowfocus", "--sync", alert)
            display.run("xdotool", "key", "Escape")
            wait_for(lambda: alert not in host.windows(), "the alert to close")
    check(host.process.poll() is None and host.js("return 1 + 1") == "2", "the host is still there to answer")


def pdf_through_the_dialog(host, session):
    """The host users run, page by page: 导出为 PDF… on a PDF tab opens the print dialog with
    print-to-file preselected; its default button writes every page, each on its own paper, into
    the downloads folder under the document's name. 打印… then cancelled in the dialog asks for no
    page and writes nothing."""
    display, home = session.display, session.home
    host.wait_js("return !!document.querySelector('[data-page=\"0\"] canvas[data-drawn]')", "the PDF's first page",
                 timeout=120)
    before = set(host.windows())
    activate(session, "export-pdf")
    dialog = wait_for(lambda: [w for w in host.windows() if w not in before], "the print dialog", timeout=60)[0]
    display.run("xdotool", "windowfocus", "--sync", dialog)
    display.run("xdotool", "key", "Return")
    exported = os.path.join(home, "Downloads", "turned.pdf")
    wait_for(lambda: os.path.exists(exported) and pdf_pages_or_none(exported) == 3, "the exported PDF", timeout=120)
    sizes = page_sizes(exported)
    check([(round(w), round(h)) for w, h in sizes] == [(400, 600), (792, 612), (600, 400)] and
          len(page_pictures(exported)) == 3,
          f"the dialog's default button writes turned.pdf into Downloads: each page a picture on its own paper ({sizes})")
    host.wait_js("return !document.querySelector('[data-testid=print-progress]') && window.qlPrintPage === undefined",
                 "the page to hear that the print is over")

    before, files = set(host.windows()), sorted(os.listdir(os.path.join(home, "Downloads")))
    host.js("window.qlPagesAsked = 0; const asked = new MutationObserver(() => {"
            " if (document.querySelector('[data-testid=print-progress]')) qlPagesAsked++; });"
            " asked.observe(document.body, {childList: true, subtree: true}); return true;")
    activate(session, "print")
    dialog = wait_for(lambda: [w for w in host.windows() if w not in before], "the print dialog again", timeout=60)[0]
    display.run("xdotool", "windowfocus", "--sync", dialog)
    display.run("xdotool", "key", "Escape")
    wait_for(lambda: dialog not in host.windows(), "the dialog to close on Escape")
    host.wait_js("return window.qlPrintPage === undefined", "the page to hear that the print was cancelled")
    check(host.js("return qlPagesAsked") == "0" and sorted(os.listdir(os.path.join(home, "Downloads"))) == files,
          "a cancelled dialog asks for no page and writes nothing")


def pdf_pages_or_none(path):
    try:
        return pdf_facts(path)[0]
    except (AttributeError, subprocess.SubprocessError):
        return None  # still being written


def main():
    ui = sys.argv[2]

    def checks(session):
        folder = os.path.join(session.home, "printed")
        os.makedirs(folder)
        os.environ["QL_TEST_PRINT_FOLDER"] = folder
        host = session.start()
        menu_asks_the_page(host, session)
        page_prints(host, session)
        host.key("ctrl+q")
        host.wait_exit()
        deck = shutil.copy(os.path.join(ui, "slides/fixtures/weekly.pptx"), session.home)
        host = session.start([deck])
        deck_on_its_own_paper(host, session, deck)
        host.key("ctrl+q")
        host.wait_exit()
        pdf = shutil.copy(os.path.join(ui, "pdf/fixtures/turned.pdf"), session.home)
        host = session.start([pdf])
        pdf_prints_page_by_page(host, session, pdf)
        host_checks_what_the_page_sends(host, session)
        host.key("ctrl+q")
        host.wait_exit()
        # The same host without the test's print folder prints as the application does.
        del os.environ["QL_TEST_PRINT_FOLDER"]
        host = session.start()
        through_the_dialog(host, session)
        host.key("ctrl+q")
        host.wait_exit()
        host = session.start([pdf])
        pdf_through_the_dialog(host, session)
        host.key("ctrl+q")
        host.wait_exit()

    return run("ql-host-print", checks, bus=True, done="all print checks passed",
               keep_home=bool(os.environ.get("QL_KEEP_PRINTS")))


if __name__ == "__main__":
    sys.exit(main())
