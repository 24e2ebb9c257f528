#!/usr/bin/env python3
"""An independent reader for the hopla-res dump tests.

Reads an XML property list with Python's plistlib and prints it as JSON in the form
`hopla-res dump` promises: integers as integers, reals as reals, data as standard Base64,
dates as YYYY-MM-DDTHH:MM:SSZ, dict keys in file order. Exit status 1 if plistlib refuses it.
"""
import base64
import datetime
import json
import plistlib
import sys


def convert(value):
    if isinstance(value, dict):
        return {key: convert(item) for key, item in value.items()}
    if isinstance(value, list):
        return [convert(item) for item in value]
    if isinstance(value, bytes):
        return base64.b64encode(value).decode("ascii")
    if isinstance(value, datetime.datetime):
        return "%04d-%02d-%02dT%02d:%02d:%02dZ" % (
            value.year, value.month, value.day, value.hour, value.minute, value.second)
    return value


def main():
    try:
        with open(sys.argv[1], "rb") as f:
            data = plistlib.load(f, fmt=plistlib.FMT_XML)
    except Exception as e:  # any refusal counts as "not a property list"
        print("plistlib: %s" % e, file=sys.stderr)
        return 1
    print(json.dumps(convert(data), ensure_ascii=True, indent=2, allow_nan=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
