#!/usr/bin/env python3
"""Reads a report back the way its users' tools do, for the tests.

    read_report.py csv FILE SEPARATOR   rows of the CSV file (Python's csv module)
    read_report.py xml FILE             every element below the root's children, in order

Output: one record a line, fields separated by US (0x1f), records by RS (0x1e) + LF.
CSV: the fields of each row. XML: for each element that has element children below the
root's first level (a device block), its attributes as "@name=value" and each child element
as "tag=text". An XML file that is not well-formed ends with exit code 3.
"""
import csv
import sys
import xml.etree.ElementTree as ET

US, RS = '\x1f', '\x1e\n'


def emit(fields):
    sys.stdout.write(US.join(fields) + RS)


def read_csv(path, separator):
    with open(path, newline='', encoding='utf-8', errors='surrogateescape') as f:
        for row in csv.reader(f, delimiter=separator):
            emit(row)


def read_xml(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as error:
        sys.stderr.write('not well-formed: %s\n' % error)
        sys.exit(3)
    for element in root.iter():
        children = list(element)
        if element is root or not children or any(list(c) for c in children):
            continue
        emit(['@%s=%s' % kv for kv in element.attrib.items()] +
             ['%s=%s' % (c.tag, c.text or '') for c in children])


if __name__ == '__main__':
    sys.stdout.reconfigure(encoding='utf-8', errors='surrogateescape')
    if sys.argv[1] == 'csv':
        read_csv(sys.argv[2], '\t' if sys.argv[3] == 'TAB' else sys.argv[3])
    else:
        read_xml(sys.argv[2])
