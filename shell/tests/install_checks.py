#!/usr/bin/env python3
"""What a user installs. `tree`: scripts/install-tree, staged into a DESTDIR or straight into
a prefix, adds exactly the expected files, whose desktop entry and AppStream metadata pass their
validators, and its uninstall leaves the folder exactly as it found it. `package`: the Debian
package names the runtime libraries as dependencies and holds the same files under /usr.

usage: install_checks.py tree <source-folder> <build-folder>
       install_checks.py package <build-folder>
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

APP_ID = "cn.qinglan.Office"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
MIME_TYPES = {
    "application/msword", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
    "application/vnd.ms-excel", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    "application/vnd.ms-powerpoint", "application/vnd.openxmlformats-officedocument.presentationml.presentation",
    "application/pdf",
}


class Failure(Exception):
    pass


def check(condition, message, detail=""):
    if not condition:
        raise Failure(f"{message} {detail}".strip())
    print("ok -", message, flush=True)


def expected_files(prefix):
    hicolor = f"{prefix}/share/icons/hicolor"
    return sorted([
        f"{prefix}/bin/qinglan-office",
        f"{prefix}/share/applications/{APP_ID}.desktop",
        f"{prefix}/share/metainfo/{APP_ID}.metainfo.xml",
        f"{hicolor}/scalable/apps/{APP_ID}.svg",
        *(f"{hicolor}/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES),
    ])


def tree(root):
    """Every entry below root, folders marked with a trailing slash."""
    found = []
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        found += [os.path.normpath(os.path.join("/", rel, d)) + "/" for d in dirs]
        found += [os.path.normpath(os.path.join("/", rel, f)) for f in files]
    return sorted(found)


def run(*args, **kwargs):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=300, **kwargs)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    entry = {}
    for line in open(path, encoding="utf-8"):
        key, sep, value = line.rstrip("\n").partition("=")
        if sep:
            entry[key] = value
    return entry


def check_contents(scratch, prefix):
    executable = scratch + prefix + "/bin/qinglan-office"
    check(os.access(executable, os.X_OK), "the executable is executable")
    sizes = {n: png_size(f"{scratch}{prefix}/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png") for n in ICON_SIZES}
    check(all(size == (n, n) for n, size in sizes.items()), "each PNG icon has its folder's size", sizes)

    desktop = f"{scratch}{prefix}/share/applications/{APP_ID}.desktop"
    result = run("desktop-file-validate", desktop)
    check(result.returncode == 0 and not result.stdout.strip(), "desktop-file-validate passes", result.stdout)
    entry = desktop_entry(desktop)
    check(entry["Name"] == "青岚办公" and entry["Exec"] == "qinglan-office %F" and entry["Icon"] == APP_ID
          and set(entry["Categories"].split(";")) >= {"Office", "Viewer"}
          and set(filter(None, entry["MimeType"].split(";"))) == MIME_TYPES
          and entry.get("GenericName[zh_CN]") and entry.get("Comment[zh_CN]") and entry.get("GenericName")
          and entry.get("Comment"),
          "the desktop entry launches qinglan-office with the files, for the seven document types")
    metainfo = f"{scratch}{prefix}/share/metainfo/{APP_ID}.metainfo.xml"
    result = run("appstreamcli", "validate", "--no-net", metainfo)
    check(result.returncode == 0, "appstreamcli validate --no-net passes", result.stdout)

    # It carries its page: it starts (here only far enough to answer --help) from any folder.
    result = run(executable, "--help", cwd="/")
    check(result.returncode == 0 and "qinglan-office" in result.stdout, "the installed executable runs from /")


def tree_checks(source, build):
    """Staged into a DESTDIR, and straight into a prefix, where the desktop's MIME cache (which
    GIO's "Open With" reads) is made or refreshed by the install and put back by the uninstall."""
    script = os.path.join(source, "scripts", "install-tree")
    cases = [  # DESTDIR used, folders and files there before
        (True, "a staged install beside someone else's files", True),
        (False, "a direct install beside someone else's files and MIME cache", True),
        (False, "a direct install into an empty prefix", False),
    ]
    for staged, label, occupied in cases:
        print("#", label, flush=True)
        scratch = tempfile.mkdtemp(prefix="ql-install-")
        # Paths inside scratch; without DESTDIR the prefix itself lies inside it.
        prefix = "/usr/local"
        destdir, install_prefix = (scratch, prefix) if staged else ("", scratch + prefix)
        apps = scratch + prefix + "/share/applications"
        env = {**os.environ, "DESTDIR": destdir}
        try:
            if occupied:
                os.makedirs(apps)
                with open(apps + "/other.desktop", "w") as other:
                    other.write("[Desktop Entry]\nType=Application\nName=Other\nExec=other %F\nMimeType=text/plain;\n")
                os.makedirs(scratch + prefix + "/share/icons/hicolor/48x48/apps")
                if not staged:
                    run("update-desktop-database", apps)
            before = tree(scratch)
            cache_before = open(apps + "/mimeinfo.cache").read() if occupied and not staged else None
            result = run(script, "install", build, install_prefix, env=env)
            check(result.returncode == 0, "install", result.stderr)
            added = sorted(set(tree(scratch)) - set(before))
            if not staged:
                cache = open(apps + "/mimeinfo.cache").read()
                check(f"application/pdf={APP_ID}.desktop;" in cache, "the MIME cache offers it for PDF files")
                added = [f for f in added if f != prefix + "/share/applications/mimeinfo.cache"]
            files = [f for f in added if not f.endswith("/")]
            check(files == expected_files(prefix), "the install adds exactly the expected files", files)
            if staged:
                check_contents(scratch, prefix)
            # The same destination written with trailing slashes still finds the install.
            result = run(script, "uninstall", build, install_prefix + "/",
                         env={**env, "DESTDIR": destdir and destdir + "/"})
            check(result.returncode == 0, "uninstall", result.stderr)
            left = tree(scratch)
            check(left == before, "uninstall removes exactly what install added, files and new folders",
                  sorted(set(left) ^ set(before)))
            if cache_before is not None:
                check(open(apps + "/mimeinfo.cache").read() == cache_before,
                      "the MIME cache that was there is as it was before the install")
            result = run(script, "uninstall", build, install_prefix, env=env)
            check(result.returncode != 0 and "nothing" in result.stderr, "a second uninstall says nothing is installed")
        finally:
            run(script, "uninstall", build, install_prefix, env=env)  # a failed check leaves no manifest
            shutil.rmtree(scratch, ignore_errors=True)


def package_checks(build):
    scratch = tempfile.mkdtemp(prefix="ql-package-")
    try:
        result = run("cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", scratch)
        check(result.returncode == 0, "cpack builds the package", result.stdout[-2000:] + result.stderr[-2000:])
        debs = [f for f in os.listdir(scratch) if f.endswith(".deb")]
        check(debs == ["qinglan-office_1.0.8_amd64.deb"], "one package, named by Debian's rule", debs)
        deb = os.path.join(scratch, debs[0])
        fields = control_fields(run("dpkg-deb", "--field", deb).stdout)
        depends = [d.strip().split(" ")[0] for d in fields["Depends"].split(",")]
        check({"libgtk-4-1", "libwebkitgtk-6.0-4", "libadwaita-1-0", "libbrotli1"} <= set(depends)
              and not any(d.endswith("-dev") for d in depends),
              "it depends on the runtime libraries, no development package", fields["Depends"])
        check("fonts-noto-cjk" in fields["Depends"], "and on a CJK font for the Chinese interface")
        check(fields["Package"] == "qinglan-office" and fields["Version"] == "1.0.8", "package name and version")
        listing = run("dpkg-deb", "--contents", deb).stdout.splitlines()
        files = sorted(line.split()[-1].lstrip(".") for line in listing if not line.startswith("d"))
        check(files == expected_files("/usr"), "it holds the installed files under /usr", files)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def control_fields(text):
    """Control fields as a dictionary (continuation lines dropped)."""
    fields = {}
    for line in text.splitlines():
        if line and not line[0].isspace():
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return fields


def main():
    try:
        if sys.argv[1] == "tree":
            tree_checks(sys.argv[2], sys.argv[3])
        else:
            package_checks(sys.argv[2])
        print("all install checks passed")
        return 0
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
