#!/usr/bin/env python3
"""What a user installs. `tree`: scripts/install-tree into a scratch DESTDIR holds exactly the
expected files, whose desktop entry and AppStream metadata pass their validators, and its
uninstall leaves the folder exactly as it found it. `package`: the Debian package names the
runtime libraries as dependencies and holds the same files under /usr.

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


def check_installed(root, prefix, before):
    files = [f for f in tree(root) if not f.endswith("/") and f not in before]
    check(files == expected_files(prefix), "the install adds exactly the expected files", files)
    executable = root + prefix + "/bin/qinglan-office"
    check(os.access(executable, os.X_OK), "the executable is executable")
    sizes = {n: png_size(f"{root}{prefix}/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png") for n in ICON_SIZES}
    check(all(size == (n, n) for n, size in sizes.items()), "each PNG icon has its folder's size", sizes)

    desktop = f"{root}{prefix}/share/applications/{APP_ID}.desktop"
    result = run("desktop-file-validate", desktop)
    check(result.returncode == 0 and not result.stdout.strip(), "desktop-file-validate passes", result.stdout)
    entry = desktop_entry(desktop)
    check(entry["Name"] == "青岚办公" and entry["Exec"] == "qinglan-office %F" and entry["Icon"] == APP_ID
          and set(entry["Categories"].split(";")) >= {"Office", "Viewer"}
          and set(filter(None, entry["MimeType"].split(";"))) == MIME_TYPES
          and entry.get("GenericName[zh_CN]") and entry.get("Comment[zh_CN]") and entry.get("GenericName")
          and entry.get("Comment"),
          "the desktop entry launches qinglan-office with the files, for the seven document types")
    metainfo = f"{root}{prefix}/share/metainfo/{APP_ID}.metainfo.xml"
    result = run("appstreamcli", "validate", "--no-net", metainfo)
    check(result.returncode == 0, "appstreamcli validate --no-net passes", result.stdout)

    # It carries its page: it starts (here only far enough to answer --help) from any folder.
    result = run(executable, "--help", cwd="/")
    check(result.returncode == 0 and "qinglan-office" in result.stdout, "the installed executable runs from /")


def tree_checks(source, build):
    script = os.path.join(source, "scripts", "install-tree")
    scratch = tempfile.mkdtemp(prefix="ql-install-")
    try:
        prefix = "/usr/local"
        # Something of someone else's in shared folders; uninstall must leave it and its folders.
        os.makedirs(scratch + prefix + "/share/applications")
        open(scratch + prefix + "/share/applications/other.desktop", "w").close()
        os.makedirs(scratch + prefix + "/share/icons/hicolor/48x48/apps")
        before = tree(scratch)
        env = {**os.environ, "DESTDIR": scratch}
        result = run(script, "install", build, prefix, env=env)
        check(result.returncode == 0, "install into a DESTDIR", result.stderr)
        check_installed(scratch, prefix, before)
        result = run(script, "uninstall", build, prefix + "/", env={**env, "DESTDIR": scratch + "/"})
        check(result.returncode == 0, "uninstall", result.stderr)
        left = tree(scratch)
        check(left == before, "uninstall removes exactly what install added, files and new folders",
              sorted(set(left) ^ set(before)))
        result = run(script, "uninstall", build, prefix, env=env)
        check(result.returncode != 0 and "nothing" in result.stderr, "a second uninstall says nothing is installed")
    finally:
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
