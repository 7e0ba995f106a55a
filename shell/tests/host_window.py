#!/usr/bin/env python3
"""The window and the desktop around it: the page follows the desktop's dark or light preference
(read from GSettings, here a key file the test writes), links from documents open in the desktop's
default browser or mail program (here a stand-in program that records what it is given) and
nothing else does, the page can make the window cover the screen and hears when it leaves it, and
the maximised state is kept across starts.

The test display has no window manager. Where one would take the window into or out of full
screen, the test sets the window's _NET_WM_STATE as a window manager does; the window learns its
state from that property either way.

usage: host_window.py <qinglan-office-testhost>
"""
import os
import re
import stat
import sys

from host_harness import check, run, wait_for

DARK = "matchMedia('(prefers-color-scheme: dark)').matches"
THEME = "document.documentElement.dataset.theme"
LINKS = "links"


def desktop_preference(home, scheme):
    folder = os.path.join(home, ".config", "glib-2.0", "settings")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "keyfile"), "w") as f:
        f.write(f"[org/gnome/desktop/interface]\ncolor-scheme='{scheme}'\n")


def stand_in_browser(home):
    """The desktop's default program for web and mail addresses: it writes each address it is
    given on a line of ~/links."""
    program = os.path.join(home, "record-link")
    with open(program, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{os.path.join(home, LINKS)}"\n')
    os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)
    applications = os.path.join(home, ".local", "share", "applications")
    os.makedirs(applications)
    schemes = ["http", "https", "mailto"]
    with open(os.path.join(applications, "ql-test-browser.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Test browser\n"
                f"Exec={program} %u\nMimeType=" + "".join(f"x-scheme-handler/{s};" for s in schemes) + "\n")
    os.makedirs(os.path.join(home, ".config"), exist_ok=True)
    with open(os.path.join(home, ".config", "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\n" + "".join(f"x-scheme-handler/{s}=ql-test-browser.desktop\n" for s in schemes))


def recorded_links(home):
    path = os.path.join(home, LINKS)
    return open(path).read().splitlines() if os.path.exists(path) else []


def ask(host, request):
    return host.js(f"return await window.webkit.messageHandlers.qlHost.postMessage({request});")


def wm_state(session, window, *states):
    """Sets the window's state as a window manager would (no states: the plain window)."""
    if states:
        session.display.run("xprop", "-id", window, "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE",
                            ",".join("_NET_WM_STATE_" + s for s in states))
    else:
        session.display.run("xprop", "-id", window, "-remove", "_NET_WM_STATE")


def follows_the_desktop_theme(host, home):
    check(host.js(f"return [{DARK}, {THEME}]") == '[true,"dark"]',
          "a dark desktop gives the page prefers-color-scheme: dark, and the page is dark")
    desktop_preference(home, "default")
    host.wait_js(f"return !{DARK} && {THEME} === 'light'", "the page to follow the desktop back to light")
    check(True, "the page follows the desktop's preference while it runs")


def external_links(host, home):
    refused = ["file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", "ftp://example.com/a",
               "https://", "/relative/path", "", "qinglan://app/index.html"]
    answers = host.js("const out = [];"
                      f"for (const url of {refused!r}) out.push(await window.webkit.messageHandlers.qlHost"
                      ".postMessage({request: 'open-external', url}));"
                      "return out;")
    check(answers == "[" + ",".join(["false"] * len(refused)) + "]",
          f"file:, javascript:, data:, other schemes and malformed addresses are refused ({answers})")
    check(ask(host, "{request: 'open-external', url: 'https://example.com/报告?q=1#p'}") == "true"
          and ask(host, "{request: 'open-external', url: 'mailto:team@example.com'}") == "true",
          "an https and a mailto address are taken")
    wait_for(lambda: len(recorded_links(home)) == 2, "the desktop's program to be given both addresses")
    links = recorded_links(home)
    check(links[0].startswith("https://example.com/") and links[0].endswith("?q=1#p") and "mailto:team@example.com" in links,
          f"both reach the desktop's default program, and nothing refused does ({links})")


def fullscreen(host, session):
    window = host.main_window()
    host.js("window.qlFullscreen = [];"
            "addEventListener('ql-fullscreen', (e) => qlFullscreen.push(e.detail)); return true;")
    check(ask(host, "{request: 'fullscreen', on: true}") == "true", "the page's request to cover the screen is taken")
    wm_state(session, window, "FULLSCREEN")
    host.wait_js("return qlFullscreen.join() === 'true'", "the page to hear it covers the screen")
    # Left by other means (the desktop, F11): the page hears it too.
    wm_state(session, window)
    host.wait_js("return qlFullscreen.join() === 'true,false'", "the page to hear the window left full screen")
    check(ask(host, "{request: 'fullscreen', on: false}") == "true", "the page may ask to leave full screen")
    check(True, "the page hears when the window enters and leaves full screen, whoever caused it")


def kept_state(home):
    path = os.path.join(home, ".local", "share", "qinglan-office", "window-state")
    return open(path).read() if os.path.exists(path) else ""


def maximised(session, window):
    return "_NET_WM_STATE_MAXIMIZED_VERT" in session.display.run("xprop", "-id", window, "_NET_WM_STATE")


def keeps_maximised(host, session):
    """Without a window manager the window cannot be maximised while it runs (GTK asks the window
    manager); a window that starts maximised is maximised by GTK itself, so the kept state is
    checked from there: start maximised, close, start again."""
    host.key("ctrl+q")
    host.wait_exit()
    state_file = os.path.join(session.home, ".local", "share", "qinglan-office", "window-state")
    with open(state_file, "w") as f:
        f.write("width=1000\nheight=700\nmaximized=1\n")
    host = session.start()
    check(maximised(session, host.main_window()), "a window closed maximised opens maximised")
    host.key("ctrl+q")
    host.wait_exit()
    state = kept_state(session.home)
    check(state == "width=1000\nheight=700\nmaximized=1\n",
          f"closing it keeps that it was maximised, and the size to come back to ({state!r})")
    host = session.start()
    check(maximised(session, host.main_window()), "so it stays maximised across starts")
    host.key("ctrl+q")
    host.wait_exit()


def main():
    def checks(session):
        home = session.home
        desktop_preference(home, "prefer-dark")
        os.environ["GSETTINGS_BACKEND"] = "keyfile"
        stand_in_browser(home)
        host = session.start()
        follows_the_desktop_theme(host, home)
        external_links(host, home)
        fullscreen(host, session)
        keeps_maximised(host, session)

    return run("ql-host-window", checks, done="all window checks passed")


if __name__ == "__main__":
    sys.exit(main())
