#!/usr/bin/python3
"""merge-unwind-cies on small tables made here: which CIEs become one, and
that every FDE still means what it meant where it now stands."""
import os
import struct
import sys
import types
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "merge-unwind-cies")
# The tool is a script without a .py name: its code is run into a module here.
merge = types.ModuleType("merge_unwind_cies")
with open(SCRIPT, encoding="utf-8") as source:
    exec(compile(source.read(), SCRIPT, "exec"), merge.__dict__)

ADDRESS = 0x5000  # where the table's first byte is
PCREL_SDATA4, INDIRECT_PCREL_SDATA4 = 0x1B, 0x9B
INSTRUCTIONS = bytes([0x0C, 4, 4, 0x88, 1])  # def_cfa esp+4, eip at cfa-4


def entry(body):
    """An entry: its length, then body padded to 4 bytes with DW_CFA_nop."""
    body += bytes(-len(body) % 4)
    return struct.pack("<I", len(body)) + body


class Writer:
    """Appends entries, resolving PC-relative pointers where they land."""

    def __init__(self):
        self.data = bytearray()

    def here(self):
        return len(self.data)

    def cie(self, personality_slot=None):
        at = self.here()
        if personality_slot is None:
            body = struct.pack("<I", 0) + b"\x01zR\x00\x01\x7c\x08\x01" + bytes([PCREL_SDATA4]) + INSTRUCTIONS
        else:
            pointer_at = at + 4 + 4 + 6 + 3 + 2  # length, id, version and "zPLR\0", alignments and ra, aug length and P's encoding
            body = (struct.pack("<I", 0) + b"\x01zPLR\x00\x01\x7c\x08\x07" + bytes([INDIRECT_PCREL_SDATA4])
                    + struct.pack("<i", personality_slot - (ADDRESS + pointer_at))
                    + bytes([PCREL_SDATA4, PCREL_SDATA4]) + INSTRUCTIONS)
        self.data += entry(body)
        return at

    def fde(self, cie, start, lsda=None, with_lsda_field=False):
        at = self.here()
        body = bytearray(struct.pack("<I", at + 4 - cie))
        body += struct.pack("<i", start - (ADDRESS + at + 8)) + struct.pack("<I", 0x40)
        if with_lsda_field:
            lsda_at = at + 4 + len(body) + 1
            raw = 0 if lsda is None else lsda - (ADDRESS + lsda_at)
            body += b"\x04" + struct.pack("<i", raw)
        else:
            body += b"\x00"
        self.data += entry(bytes(body) + b"\x0e\x08")
        return at

    def table(self, slots):
        return merge.Table(bytearray(self.data + bytes(4)), ADDRESS, 0, slots.__getitem__)


ROUTINE, OTHER_ROUTINE = 0x401000, 0x402000


def merged_table(writer, slots):
    before = writer.table(slots)
    after = merge.Table(merge.merged(before), ADDRESS, 0, slots.__getitem__)
    return before, after


class MergeUnwindCies(unittest.TestCase):
    def test_copies_become_one_and_every_fde_still_means_what_it_did(self):
        # (case, slots, how the table is made, CIEs left)
        def plain_copies(w):
            for i in range(3):
                w.fde(w.cie(), 0x401100 + 0x40 * i)

        def slots_of_one_routine(w):
            w.fde(w.cie(0x7000), 0x401100, lsda=0x6000, with_lsda_field=True)
            w.fde(w.cie(0x7004), 0x401200, lsda=0x6010, with_lsda_field=True)
            w.fde(w.cie(), 0x401300)

        def slots_of_two_routines(w):
            w.fde(w.cie(0x7000), 0x401100, lsda=0x6000, with_lsda_field=True)
            w.fde(w.cie(0x7008), 0x401200, lsda=0x6010, with_lsda_field=True)

        def fde_without_lsda(w):
            w.fde(w.cie(0x7000), 0x401100, lsda=0x6000, with_lsda_field=True)
            w.fde(w.cie(0x7004), 0x401200, lsda=None, with_lsda_field=True)

        slots = {0x7000: ROUTINE, 0x7004: ROUTINE, 0x7008: OTHER_ROUTINE}
        cases = [
            ("copies of one CIE", plain_copies, 1),
            ("personality slots holding one routine", slots_of_one_routine, 2),
            ("personality slots holding two routines", slots_of_two_routines, 2),
            ("an FDE without an LSDA", fde_without_lsda, 1),
        ]
        for name, make, left in cases:
            with self.subTest(name):
                w = Writer()
                make(w)
                before, after = merged_table(w, slots)
                self.assertEqual(after.decoded(), before.decoded())
                self.assertEqual(len(after.cies), left)

    def test_an_fde_without_an_lsda_keeps_a_zero_where_it_moved(self):
        w = Writer()
        w.fde(w.cie(0x7000), 0x401100, lsda=0x6000, with_lsda_field=True)
        w.fde(w.cie(0x7004), 0x401200, lsda=None, with_lsda_field=True)
        _, after = merged_table(w, {0x7000: ROUTINE, 0x7004: ROUTINE})
        last_fde = [at for at, _, is_cie in after.order if not is_cie][-1]
        _, lsda_at = after.fde_fields(last_fde, after.cie_of(last_fde))
        self.assertEqual(struct.unpack_from("<i", after.data, lsda_at)[0], 0)

    def test_an_fde_that_points_at_no_cie_is_refused(self):
        w = Writer()
        w.fde(w.cie(), 0x401100)
        data = bytearray(w.data + bytes(4))
        struct.pack_into("<I", data, 24 + 4, 8)  # the FDE's CIE pointer, into the CIE's middle
        table = merge.Table(data, ADDRESS, 0, {}.__getitem__)
        with self.assertRaises(merge.Refused):
            table.decoded()


if __name__ == "__main__":
    sys.exit(unittest.main())
