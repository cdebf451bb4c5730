#!/usr/bin/env python3
"""The package's bill of materials, a CycloneDX 1.6 JSON document, made from
the build's own facts: every file of the staged package with its SHA-256, the
library's version (the build's CMake cache) and licence (LICENSE), the C++
compiler of each tree as CMake found it (linked/toolchain.txt), and for each
shipped DLL and program what its link took from the toolchain
(linked/<file>.txt, written by tools/link-facts.sh), each piece with the
version of the Debian package that holds it. Nothing in it is typed here;
dates come from SOURCE_DATE_EPOCH, so one commit gives the same bytes.

    sbom.py <staged package folder> <build folder> <source folder> <output file>
"""
import datetime
import hashlib
import json
import os
import subprocess
import sys
import urllib.parse
import uuid

SPEC_VERSION = "1.6"
# The licence's SPDX id, from the first line of LICENSE.
LICENSE_IDS = {"MIT License": "MIT"}


def fail(message):
    sys.exit("sbom: " + message)


def read_facts(path):
    try:
        with open(path, encoding="utf-8") as f:
            return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    except OSError:
        fail(f"no {path}: the build did not record its toolchain (build it again)")


def cache_value(build, key):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(key + ":"):
                return line.rstrip("\n").split("=", 1)[1]
    fail(f"{build}/CMakeCache.txt has no {key}")


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def debian_package(path):
    """The Debian package that holds a file, with its version and architecture."""
    for candidate in (path, os.path.realpath(path)):
        found = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        if found.returncode == 0:
            # "package[:arch][, other]: path"
            package = found.stdout.splitlines()[0].split(": ", 1)[0].split(",")[0].strip()
            shown = subprocess.run(["dpkg-query", "-W", "-f", "${Version} ${Architecture}", package],
                                   capture_output=True, text=True)
            if shown.returncode == 0 and shown.stdout.strip():
                version, arch = shown.stdout.split()
                return package.split(":")[0], version, arch
    fail(f"no Debian package holds {path}: its version is unknown")


def purl(package, version, arch):
    return f"pkg:deb/debian/{package}@{urllib.parse.quote(version, safe='')}?arch={arch}"


def main():
    if len(sys.argv) != 5:
        fail("usage: sbom.py <staged package folder> <build folder> <source folder> <output file>")
    package_dir, build, source, output = sys.argv[1:]
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch or not epoch.isdigit():
        fail("SOURCE_DATE_EPOCH is not set to a number of seconds")
    name = cache_value(build, "CMAKE_PROJECT_NAME")
    version = cache_value(build, "CMAKE_PROJECT_VERSION")
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as f:
        heading = f.readline().strip()
    if heading not in LICENSE_IDS:
        fail(f"LICENSE begins \"{heading}\": no SPDX id known for it")

    # The trees that made what ships: the 32-bit binaries come from the clang
    # tree where the build has one, the 32-bit static library from the build
    # itself, everything of bin/x64 and lib/x64 from the 64-bit tree.
    main_facts = read_facts(os.path.join(build, "linked", "toolchain.txt"))
    x64 = cache_value(build, "VORLINT_X64_BUILD")
    trees = {"bin": main_facts.get("clang32") or build, "lib": build, "bin/x64": x64, "lib/x64": x64}

    components, dependencies, compilers, pieces = [], [], {}, {}

    def compiler_ref(tree):
        facts = read_facts(os.path.join(tree, "linked", "toolchain.txt"))
        program = facts["cxx"]
        width = facts["width"]
        ref = f"compiler:{os.path.basename(program)}-{facts['cxx_version']}-{width}"
        if ref not in compilers:
            package, package_version, arch = debian_package(program)
            compilers[ref] = {
                "type": "application", "bom-ref": ref, "name": os.path.basename(program),
                "version": facts["cxx_version"], "scope": "excluded",
                "description": f"{facts['cxx_id']} C++ compiler of the {width}-bit files"
                               + (f", for {facts['target']}" if facts.get("target") else ""),
                "purl": purl(package, package_version, arch),
                "properties": [{"name": "vorlint:debian-package", "value": f"{package} {package_version}"}],
            }
        return ref

    def piece_ref(path):
        ref = "runtime:" + path
        if ref not in pieces:
            package, package_version, arch = debian_package(path)
            pieces[ref] = {
                "type": "library", "bom-ref": ref, "name": os.path.basename(path),
                "version": package_version, "scope": "required",
                "description": f"linked in statically from {path}",
                "purl": purl(package, package_version, arch),
                "properties": [{"name": "vorlint:debian-package", "value": package}],
            }
        return ref

    made = []
    for folder, _, files in sorted(os.walk(package_dir)):
        for file in files:
            made.append(os.path.relpath(os.path.join(folder, file), package_dir).replace(os.sep, "/"))
    if not made:
        fail(f"{package_dir} holds no files")
    shipped = []
    for path in sorted(made):
        if os.path.abspath(os.path.join(package_dir, path)) == os.path.abspath(output):
            continue
        component = {"type": "file", "bom-ref": "file:" + path, "name": path,
                     "hashes": [{"alg": "SHA-256", "content": sha256(os.path.join(package_dir, path))}]}
        folder = os.path.dirname(path)
        built = path.endswith((".dll", ".exe")) or path.endswith("libvorlinthosting.a")
        if built and folder in trees:
            tree = trees[folder]
            component["properties"] = [{"name": "vorlint:compiler", "value": compiler_ref(tree)}]
            if path.endswith((".dll", ".exe")):
                facts = os.path.join(tree, "linked", os.path.basename(path) + ".txt")
                try:
                    with open(facts, encoding="utf-8") as f:
                        linked = [line.strip() for line in f if line.strip()]
                except OSError:
                    fail(f"no {facts}: the link of {path} was not recorded")
                dependencies.append({"ref": component["bom-ref"],
                                     "dependsOn": [piece_ref(p) for p in linked]})
        components.append(component)
        shipped.append(component["bom-ref"])

    product = f"{name}@{version}"
    stamp = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    # The same files give the same serial number; any change gives another.
    serial = uuid.uuid5(uuid.NAMESPACE_URL, product + "".join(
        c["name"] + c["hashes"][0]["content"] for c in components))
    dependencies.insert(0, {"ref": product, "dependsOn": shipped})
    for ref in pieces:
        dependencies.append({"ref": ref, "dependsOn": []})
    document = {
        "$schema": f"http://cyclonedx.org/schema/bom-{SPEC_VERSION}.schema.json",
        "bomFormat": "CycloneDX",
        "specVersion": SPEC_VERSION,
        "serialNumber": f"urn:uuid:{serial}",
        "version": 1,
        "metadata": {
            "timestamp": stamp.strftime("%Y-%m-%dT%H:%M:%SZ"),
            "lifecycles": [{"phase": "build"}],
            "tools": {"components": [{"type": "application", "name": "sbom.py", "version": version}]},
            "component": {
                "type": "library", "bom-ref": product, "name": name, "version": version,
                "description": "Share button in other applications' title bars, for screen-sharing hosts",
                "licenses": [{"license": {"id": LICENSE_IDS[heading]}}],
            },
        },
        "components": components + list(compilers.values()) + list(pieces.values()),
        "dependencies": dependencies,
    }
    with open(output, "w", encoding="utf-8") as f:
        json.dump(document, f, indent=2, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
