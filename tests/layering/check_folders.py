#!/usr/bin/env python3
"""Checks the folder rules of the source tree.

Each source folder's README.md has one line

    May use: store/, widgets/, Qt Core, Qt Widgets

naming the project folders (with a trailing slash) and the libraries that the
folder's code may use; the C++ standard library is always allowed, the folder
itself too. A sub-folder is a folder of its own; without a README of its own,
its parent's README has its line as "May use (name/): ...".

The check fails when
- a file includes a header of a project folder that its folder may not use,
- a file includes a header of a library that its folder may not use, or that
  the folder's CMakeLists.txt does not link (a library used without being a
  declared dependency), or a header of no library we know,
- a folder's CMakeLists.txt links a project library or a library that its
  README does not allow,
- the folders' rules make a cycle.

Usage: check_folders.py <source root> <Qt's include folder>
"""
import os
import re
import sys

SOURCE_FOLDERS = ["app", "clients", "device", "device/demo", "device/hid", "device/session", "device/udp",
                  "device/usb", "diagnosis", "diagnosis/words", "etalon", "import", "platform", "report", "scope", "store", "view", "widgets"]

# What a project library target belongs to.
TARGET_FOLDERS = {
    "brx_app": "app", "brx_paths": "app", "brx_clients": "clients", "brx_device": "device",
    "brx_demo": "device/demo", "brx_hid": "device/hid", "brx_session": "device/session",
    "brx_udp": "device/udp", "brx_usb": "device/usb", "brx_diagnosis": "diagnosis", "brx_diagnosis_words": "diagnosis/words", "brx_etalon": "etalon", "brx_import": "import",
    "brx_platform": "platform", "brx_platform_socket": "platform", "brx_platform_secrets": "platform",
    "brx_report": "report", "brx_scope": "scope", "brx_store": "store", "brx_view": "view",
    "brx_viewlogic": "view", "brx_widgets": "widgets",
}

QT_MODULES = {"QtCore": "Qt Core", "QtGui": "Qt Gui", "QtWidgets": "Qt Widgets", "QtSql": "Qt Sql",
              "QtNetwork": "Qt Network", "QtPrintSupport": "Qt PrintSupport", "QtConcurrent": "Qt Concurrent"}
# A Qt module linked brings the modules it is built on.
QT_BRINGS = {"Qt Gui": {"Qt Core"}, "Qt Widgets": {"Qt Gui", "Qt Core"}, "Qt Sql": {"Qt Core"},
             "Qt Network": {"Qt Core"}, "Qt PrintSupport": {"Qt Widgets", "Qt Gui", "Qt Core"},
             "Qt Concurrent": {"Qt Core"}}
LINKED_LIBRARIES = {
    "Qt6::Core": "Qt Core", "Qt6::Gui": "Qt Gui", "Qt6::Widgets": "Qt Widgets", "Qt6::Sql": "Qt Sql",
    "Qt6::Network": "Qt Network", "Qt6::PrintSupport": "Qt PrintSupport", "Qt6::Concurrent": "Qt Concurrent",
    "QCustomPlotQt6::QCustomPlotQt6": "QCustomPlot", "PkgConfig::HIDAPI": "hidapi", "CURL::libcurl": "libcurl",
    "PkgConfig::PXLIB": "pxlib", "PkgConfig::LIBPQ": "libpq", "PkgConfig::SQLITE3": "libsqlite3",
    "Threads::Threads": "threads", "Qt6Keychain::Qt6Keychain": "QtKeychain",
    "ws2_32": "system", "advapi32": "system",
}
# Headers of the other libraries, and the library each belongs to.
LIBRARY_HEADERS = [
    (re.compile(r"^qcustomplot\.h$"), "QCustomPlot"),
    (re.compile(r"^(hidapi/)?hidapi(_\w+)?\.h$"), "hidapi"),
    (re.compile(r"^curl/"), "libcurl"),
    (re.compile(r"^qt6keychain/"), "QtKeychain"),
    (re.compile(r"^(pxlib/)?paradox(-\w+)?\.h$"), "pxlib"),
    (re.compile(r"^iconv\.h$"), "iconv"),
    (re.compile(r"^libpq-fe\.h$"), "libpq"),
    (re.compile(r"^sqlite3\.h$"), "libsqlite3"),
]
LIBRARIES = set(QT_MODULES.values()) | {"QCustomPlot", "hidapi", "libcurl", "pxlib", "iconv", "libpq", "libsqlite3", "threads",
                                         "QtKeychain"}
# iconv comes with the C library, threads with the C++ one, the system's own
# libraries with the system: nothing to allow or link by name.
NEEDS_NO_LINK = {"iconv", "threads", "system"}

STD_HEADER = re.compile(r"^[a-z_]+$|^c[a-z]+$")
C_HEADERS = {"assert.h", "errno.h", "signal.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "string.h",
             "time.h", "unistd.h", "fcntl.h", "poll.h", "windows.h", "io.h", "winsock2.h", "ws2tcpip.h", "wincred.h", "aclapi.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
MAY_USE = re.compile(r"^May use:\s*(.*)$", re.M)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def rules_of(root, folder, problems):
    readme = os.path.join(root, folder, "README.md")
    pattern = MAY_USE
    if not os.path.exists(readme):
        # A sub-folder without a README of its own: its parent's README has a
        # line "May use (name/): ..." for it.
        parent, name = os.path.split(folder)
        readme = os.path.join(root, parent, "README.md")
        pattern = re.compile(r"^May use \(" + re.escape(name) + r"/\):\s*(.*)$", re.M)
        if not parent or not os.path.exists(readme):
            problems.append(f"{folder}/ has no README.md")
            return set(), set()
    lines = pattern.findall(read(readme))
    if len(lines) != 1:
        problems.append(f"{os.path.relpath(readme, root)} must have exactly one line "
                        f"'{pattern.pattern[1:-10]}' for {folder}/ (found {len(lines)})")
        return set(), set()
    folders, libraries = set(), set()
    for item in re.split(r"[,;]", lines[0].rstrip(".")):
        item = item.strip().strip("`").strip()
        if not item or item == "nothing else":
            continue
        if item.endswith("/"):
            name = item.rstrip("/")
            if name not in SOURCE_FOLDERS:
                problems.append(f"{folder}/README.md names an unknown folder {item}")
            folders.add(name)
        elif item in LIBRARIES:
            libraries.add(item)
        else:
            problems.append(f"{folder}/README.md names something unknown: '{item}'")
    # A Qt module brings the modules it is built on.
    for library in list(libraries):
        libraries |= QT_BRINGS.get(library, set())
    return folders, libraries


def folder_of(path, root):
    """The source folder a file belongs to: the deepest one that holds it."""
    rel = os.path.relpath(path, root).replace(os.sep, "/")
    best = None
    for folder in SOURCE_FOLDERS:
        if rel.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def header_folder(header):
    best = None
    for folder in SOURCE_FOLDERS:
        if header.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def qt_module(header, qt_include):
    name = header.split("/")[-1]
    if "/" in header and header.split("/")[0] in QT_MODULES:
        return QT_MODULES[header.split("/")[0]]
    for module, library in QT_MODULES.items():
        if os.path.exists(os.path.join(qt_include, module, name)):
            return library
    return None


def library_of(header, qt_include):
    for pattern, library in LIBRARY_HEADERS:
        if pattern.search(header):
            return library
    if header.startswith("Q") or header.startswith("qt") or header.startswith("Qt"):
        return qt_module(header, qt_include)
    if STD_HEADER.match(header) or header in C_HEADERS or header.startswith("sys/"):
        return "std"
    return None


def linked_by(root, folder):
    """What the targets of a folder's CMakeLists.txt link: project folders and libraries."""
    cmake = os.path.join(root, folder, "CMakeLists.txt")
    folders, libraries = set(), set()
    if not os.path.exists(cmake):
        return folders, libraries
    text = re.sub(r"#.*", "", read(cmake))
    for call in re.findall(r"target_link_libraries\s*\(([^)]*)\)", text, re.S):
        for word in call.split()[1:]:
            if word in ("PUBLIC", "PRIVATE", "INTERFACE"):
                continue
            if word in TARGET_FOLDERS:
                folders.add(TARGET_FOLDERS[word])
            elif word in LINKED_LIBRARIES:
                library = LINKED_LIBRARIES[word]
                libraries.add(library)
                libraries |= QT_BRINGS.get(library, set())
            else:
                folders.add("?" + word)
    return folders, libraries


def find_cycle(graph):
    state = {}

    def visit(node, path):
        state[node] = 1
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return path + [node, nxt]
            if nxt not in state:
                found = visit(nxt, path + [node])
                if found:
                    return found
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def main():
    root, qt_include = sys.argv[1], sys.argv[2]
    problems = []
    rules = {folder: rules_of(root, folder, problems) for folder in SOURCE_FOLDERS}

    for folder in SOURCE_FOLDERS:
        may_folders, may_libraries = rules[folder]
        linked_folders, linked_libraries = linked_by(root, folder)
        for linked in sorted(linked_folders):
            if linked.startswith("?"):
                problems.append(f"{folder}/CMakeLists.txt links {linked[1:]}, which no rule knows")
            elif linked != folder and linked not in may_folders:
                problems.append(f"{folder}/CMakeLists.txt links {linked}/, which its README does not allow")
        for library in sorted(linked_libraries - may_libraries - NEEDS_NO_LINK):
            problems.append(f"{folder}/CMakeLists.txt links {library}, which its README does not allow")

    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if not d.startswith(".") and not d.startswith("build")]
        for name in sorted(filenames):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            folder = folder_of(path, root)
            if folder is None:
                continue
            rel = os.path.relpath(path, root)
            may_folders, may_libraries = rules[folder]
            _, linked_libraries = linked_by(root, folder)
            for kind, header in INCLUDE.findall(read(path)):
                used = header_folder(header) if kind == '"' else None
                if used is not None:
                    if used != folder and used not in may_folders:
                        problems.append(f"{rel} includes {header}: {folder}/ may not use {used}/")
                    continue
                if kind == '"' and "/" not in header:
                    continue  # a header beside the file, or a generated one
                library = library_of(header, qt_include)
                if library == "std":
                    continue
                if library is None:
                    problems.append(f"{rel} includes <{header}>, a header of no library the rules know")
                    continue
                if library not in may_libraries:
                    problems.append(f"{rel} includes <{header}>: {folder}/ may not use {library}")
                elif library not in NEEDS_NO_LINK and library not in linked_libraries:
                    problems.append(f"{rel} includes <{header}> of {library}, which {folder}/CMakeLists.txt "
                                    "does not link")

    graph = {folder: {f for f in rules[folder][0] if f != folder} for folder in SOURCE_FOLDERS}
    cycle = find_cycle(graph)
    if cycle:
        problems.append("the folders' rules make a cycle: " + " -> ".join(cycle))

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
