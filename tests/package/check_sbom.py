#!/usr/bin/python3
"""The package's bill of materials, as a compliance team reads it: valid
against the CycloneDX JSON schema of its specVersion (1.5 or later, the
schema files of the CycloneDX library, tools/fetch-cyclonedx-schema.sh),
with Debian's python3-jsonschema; every other file of the package listed
once, with the SHA-256 of the file; the library's version and licence; each
shipped binary and static library naming a compiler listed with its version;
each DLL and program depending on the runtime pieces linked into it, each
with a version and a Debian package URL.

    check_sbom.py <unpacked package folder> <schema folder> <version>
"""
import hashlib
import json
import os
import sys
import urllib.parse

import jsonschema

SBOM = "vorlinthook.cdx.json"
SIGNATURE = SBOM + ".p7s"


def validate(document, schemas):
    version = document.get("specVersion")
    if version not in ("1.5", "1.6", "1.7"):
        return [f"specVersion {version!r}: 1.5 or later is asked for"]
    path = os.path.join(schemas, f"bom-{version}.SNAPSHOT.schema.json")
    with open(path, encoding="utf-8") as f:
        schema = json.load(f)
    # The schema names its neighbours (SPDX licence ids, JSF) by file name.
    store = {}
    for name in os.listdir(schemas):
        if name.endswith(".schema.json"):
            with open(os.path.join(schemas, name), encoding="utf-8") as f:
                other = json.load(f)
            store[urllib.parse.urljoin(schema["$id"], name)] = other
            if "$id" in other:
                store[other["$id"]] = other
    resolver = jsonschema.RefResolver(schema["$id"], schema, store=store)
    validator = jsonschema.Draft7Validator(schema, resolver=resolver,
                                           format_checker=jsonschema.draft7_format_checker)
    return [f"schema: {'/'.join(str(p) for p in e.absolute_path)}: {e.message}"
            for e in sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))][:20]


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def check(root, document, version):
    faults = []
    component = document.get("metadata", {}).get("component", {})
    if component.get("version") != version:
        faults.append(f"the library's version is {component.get('version')!r}, not {version}")
    if not any(l.get("license", {}).get("id") for l in component.get("licenses", [])):
        faults.append("the library has no licence id")
    components = document.get("components", [])
    refs = {c.get("bom-ref"): c for c in components}
    files = [c for c in components if c.get("type") == "file"]
    listed = {}
    for c in files:
        if c["name"] in listed:
            faults.append(f"{c['name']} is listed twice")
        listed[c["name"]] = c
    shipped = set()
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if path not in (SBOM, SIGNATURE):
                shipped.add(path)
    for path in sorted(shipped - set(listed)):
        faults.append(f"{path} ships but is not listed")
    for path in sorted(set(listed) - shipped):
        faults.append(f"{path} is listed but does not ship")
    for path in sorted(shipped & set(listed)):
        hashes = [h["content"] for h in listed[path].get("hashes", []) if h.get("alg") == "SHA-256"]
        actual = sha256(os.path.join(root, path))
        if hashes != [actual]:
            faults.append(f"{path}: SHA-256 listed {hashes}, the file's is {actual}")
    depends = {d["ref"]: d.get("dependsOn", []) for d in document.get("dependencies", [])}
    for path in sorted(shipped):
        if not (path.startswith("bin/") and path.endswith((".dll", ".exe"))
                or path.endswith("libvorlinthosting.a")):
            continue
        c = listed.get(path, {})
        compiler = [p["value"] for p in c.get("properties", []) if p.get("name") == "vorlint:compiler"]
        if len(compiler) != 1 or not refs.get(compiler[0], {}).get("version"):
            faults.append(f"{path}: no compiler with a version named ({compiler})")
        if path.endswith((".dll", ".exe")):
            pieces = depends.get(c.get("bom-ref"), [])
            # Every link takes the runtime's start-up object and members of its archives.
            names = [refs.get(ref, {}).get("name", "") for ref in pieces]
            if not any(n.endswith(".o") for n in names) or not any(n.endswith(".a") for n in names):
                faults.append(f"{path}: the runtime pieces linked in are not named ({names})")
            for ref in pieces:
                piece = refs.get(ref, {})
                if not piece.get("version") or not piece.get("purl", "").startswith("pkg:deb/"):
                    faults.append(f"{path}: piece {ref} has no version or Debian package")
    return faults


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: check_sbom.py <unpacked package folder> <schema folder> <version>")
    root, schemas, version = sys.argv[1:]
    path = os.path.join(root, SBOM)
    if not os.path.isfile(path):
        sys.exit(f"check_sbom: no {SBOM} in the package")
    with open(path, encoding="utf-8") as f:
        document = json.load(f)
    faults = validate(document, schemas) + check(root, document, version)
    if faults:
        sys.exit("check_sbom: " + "\n  ".join(faults))
    files = sum(1 for c in document["components"] if c["type"] == "file")
    pieces = sum(1 for c in document["components"] if c.get("bom-ref", "").startswith("runtime:"))
    print(f"check_sbom: CycloneDX {document['specVersion']}, valid against its schema; "
          f"{files} files, each SHA-256 the file's; {pieces} runtime pieces")


if __name__ == "__main__":
    main()
