#!/usr/bin/python3
"""Checks JSON documents against a JSON schema with Debian's python3-jsonschema.

    validate.py SCHEMA FILE...

Each file must be strict UTF-8 JSON and valid against SCHEMA (its "$schema"
names the draft). Every "uri" member must be a URI reference whose every byte
outside the unreserved and delimiter characters is percent-encoded. Prints
what is wrong; the exit status is 0 when all are valid."""
import json
import re
import sys

import jsonschema

URI = re.compile(r"^(?:[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=]|%[0-9A-Fa-f]{2})*$")


def uris(node, where=""):
    if isinstance(node, dict):
        for key, value in node.items():
            if key == "uri" and isinstance(value, str):
                yield where + "/uri", value
            yield from uris(value, where + "/" + key)
    elif isinstance(node, list):
        for i, value in enumerate(node):
            yield from uris(value, "%s/%d" % (where, i))


def main(schema_path, paths):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    cls = jsonschema.validators.validator_for(schema)
    cls.check_schema(schema)
    validator = cls(schema)
    status = 0
    for path in paths:
        with open(path, "rb") as f:
            raw = f.read()
        try:
            doc = json.loads(raw.decode("utf-8"))
        except (UnicodeDecodeError, ValueError) as e:
            print("%s: not UTF-8 JSON: %s" % (path, e))
            status = 1
            continue
        for e in sorted(validator.iter_errors(doc), key=lambda e: list(map(str, e.path)))[:20]:
            print("%s: /%s: %s" % (path, "/".join(map(str, e.path)), e.message))
            status = 1
        for where, uri in uris(doc):
            if not URI.match(uri):
                print("%s: %s: not a URI reference: %r" % (path, where, uri))
                status = 1
    return status


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: validate.py SCHEMA FILE...")
    sys.exit(main(sys.argv[1], sys.argv[2:]))
