#!/usr/bin/python3
"""Where the bytes of the page's .wasm go: per library and per function.

    web/size_report.py MODULE.wasm [--archives A.a|B.o ...] [--top N]

MODULE.wasm must carry function names (linked with --profiling-funcs; scripts/web --size-report
makes one). Each function is put under the archive that defines its symbol (llvm-nm over
--archives); what no archive defines is the compiler's runtime (C library, C++ library,
allocator), told apart by name. Prints the code bytes per library, the data segment and the
other sections, then the largest functions."""
import argparse
import collections
import os
import re
import subprocess
import sys


def leb(data, pos):
    value = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, pos


def sections(data):
    if data[:4] != b"\0asm":
        sys.exit("size report: not a WebAssembly module")
    pos = 8
    while pos < len(data):
        kind = data[pos]
        size, body = leb(data, pos + 1)
        yield kind, data[body:body + size], body + size - pos
        pos = body + size


def read_name(data, pos):
    n, pos = leb(data, pos)
    return data[pos:pos + n].decode("utf-8", "replace"), pos + n


def parse(path):
    data = open(path, "rb").read()
    imported, bodies, names, other = 0, [], {}, collections.Counter()
    for kind, body, total in sections(data):
        if kind == 2:  # imports: functions among them take the first indices
            count, pos = leb(body, 0)
            for _ in range(count):
                _, pos = read_name(body, pos)
                _, pos = read_name(body, pos)
                what = body[pos]
                pos += 1
                if what == 0:
                    imported += 1
                    _, pos = leb(body, pos)
                elif what == 1:
                    pos += 1
                    flags, pos = leb(body, pos)
                    _, pos = leb(body, pos)
                    if flags & 1:
                        _, pos = leb(body, pos)
                elif what == 2:
                    flags, pos = leb(body, pos)
                    _, pos = leb(body, pos)
                    if flags & 1:
                        _, pos = leb(body, pos)
                elif what == 3:
                    pos += 2
                else:  # tag
                    pos += 1
                    _, pos = leb(body, pos)
            other["imports"] += total
        elif kind == 10:
            count, pos = leb(body, 0)
            for _ in range(count):
                size, start = leb(body, pos)
                bodies.append(size + (start - pos))
                pos = start + size
        elif kind == 0:
            name, pos = read_name(body, 0)
            if name == "name":
                while pos < len(body):
                    sub = body[pos]
                    size, pos = leb(body, pos + 1)
                    if sub == 1:
                        count, p = leb(body, pos)
                        for _ in range(count):
                            index, p = leb(body, p)
                            names[index], p = read_name(body, p)
                    pos += size
            else:
                other["custom: " + name] += total
        elif kind == 11:
            other["data segments"] += total
        else:
            other[{1: "types", 3: "function list", 4: "tables", 5: "memory", 6: "globals", 7: "exports",
                   9: "element segments", 12: "data count", 13: "tags"}.get(kind, f"section {kind}")] += total
    functions = [(names.get(imported + i, f"function {imported + i}"), size) for i, size in enumerate(bodies)]
    return functions, other, len(data)


def archive_symbols(archives):
    owner = {}
    for archive in archives:
        # The page's own objects (web/*.cpp) are linked as they are, not from an archive.
        label = "web" if archive.endswith(".o") else re.sub(r"^lib|\.a$", "", os.path.basename(archive))
        out = subprocess.run(["llvm-nm", "--defined-only", "-C", archive], capture_output=True, text=True).stdout
        for line in out.splitlines():
            parts = line.split(" ", 2)
            if len(parts) == 3 and parts[1] in "TtWw":
                owner.setdefault(parts[2], label)
    return owner


def runtime_part(name):
    if name.startswith(("std::", "void std::", "bool std::", "operator new", "operator delete", "__cxa", "__cxx",
                        "__gxx", "__dynamic_cast", "__class_type", "__si_class", "__vmi_class", "__base_class",
                        "typeinfo", "vtable", "__itt", "char* std::", "int std::", "unsigned long std::")) \
            or "std::__2::" in name:
        return "C++ library"
    if name in ("dlmalloc", "dlfree", "dlrealloc", "dlcalloc", "dlmemalign", "malloc", "free", "sbrk") \
            or name.startswith(("dl", "tmalloc", "sys_alloc", "prepend_alloc", "dispose_chunk", "emscripten_builtin")):
        return "allocator"
    return "C library and runtime"


def owner_of(name, owner):
    if name in owner:
        return owner[name]
    base = re.sub(r"\(.*$", "", name)  # nm prints signatures; the name section may too
    for key in (name, base):
        if key in owner:
            return owner[key]
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("module")
    parser.add_argument("--archives", nargs="*", default=[])
    parser.add_argument("--top", type=int, default=40)
    args = parser.parse_args()
    functions, other, total = parse(args.module)
    if not any(not n.startswith("function ") for n, _ in functions):
        sys.exit("size report: the module has no function names (link it with --profiling-funcs)")
    owner = archive_symbols(args.archives)
    by_library = collections.Counter()
    counts = collections.Counter()
    for name, size in functions:
        library = owner_of(name, owner) or runtime_part(name)
        by_library[library] += size
        counts[library] += 1
    code = sum(by_library.values())
    print(f"{args.module}: {total} bytes, {code} of them code in {len(functions)} functions")
    print(f"{'library':<28}{'functions':>10}{'bytes':>11}{'share':>8}")
    for library, size in by_library.most_common():
        print(f"{library:<28}{counts[library]:>10}{size:>11}{size / total:>8.1%}")
    for part, size in other.most_common():
        print(f"{'(' + part + ')':<28}{'':>10}{size:>11}{size / total:>8.1%}")
    print(f"\nthe {args.top} largest functions:")
    for name, size in sorted(functions, key=lambda f: -f[1])[:args.top]:
        library = owner_of(name, owner) or runtime_part(name)
        print(f"{size:>9}  {library:<20} {name[:110]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
