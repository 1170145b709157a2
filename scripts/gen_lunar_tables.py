#!/usr/bin/env python3
"""Writes tools/calendar/lunar_tables.inc: the lunar year table (150 records
of 4 bytes) and the solar-term table (1,800 bytes) of the calendar tool, for
the Gregorian years 1901 to 2050.

Source: the Chinese calendar of liblunar-date (Debian package
liblunar-date-3.0-1), asked day by day through its C interface:
  * lunar year, month, day and leap mark from lunar_date_strftime with
    "%(nian) %(yue) %(ri)" (a leap month is written with a leading "*");
  * the solar term of a day from lunar_date_get_jieri, which names a day's
    term and nothing else (pinyin names without a Chinese locale). Each month
    must have exactly its two terms, in order.

Record of year Y (bytes 0 to 3), listing the 16 lunar months from the one
that holds 1 January of Y:
  byte 0  bit 7: first listed month is 12 (1) or 11 (0); bits 0-6: the lunar
          day of 1 January
  byte 1, 2  month lengths, bit 15 for the first listed month, 1 = 30 days
          (months of lunar years after 2050 are written as 29 days)
  byte 3  number of the leap month among the listed months after the first,
          0 = none (a leap month that holds 1 January is known by the sign of
          31 December of the year before)
Solar-term byte of a month: high half 15 - day of its first term, low half
day of its second term - 15.

Before writing, every day of 1901 to 2050 is decoded from the new tables the
way the calendar decodes them and compared with the library; any difference
stops the generator.

Usage: gen_lunar_tables.py > tools/calendar/lunar_tables.inc
"""
import ctypes
import datetime
import sys

FIRST_YEAR, LAST_YEAR = 1901, 2050

# Term days where liblunar-date is off by a day and the calendar's published
# table holds the right one: the winter solstice of 2050 falls at about 00:40
# China time on 22 December (the library gives the 21st).
TERM_DAY_FIXES = {(2050, 12, 23): 22}

# The library's own spellings of the 24 terms, 小寒 to 冬至.
TERMS = ['Xiǎohán', 'Dàhán', 'Lìchūn', 'Yǔshuǐ', 'Jīngzhé', 'Chūnfēn', 'Qīngmíng', 'Gǔyǔ',
         'Lìxià', 'Xiǎomǎn', 'Mángzhòng', 'Xiàzhì', 'Xiǎoshǔ', 'Dàshǔ', 'Lìqīu', 'Chùshǔ',
         'Báilòu', 'Qīufēn', 'Hánlòu', 'Shuāngjià', 'Lìdōng', 'Xiǎoxuě', 'Dàxuě', 'Dōngzhì']


class Library:
    def __init__(self):
        self.lib = ctypes.CDLL('liblunar-date-3.0.so.1')
        self.glib = ctypes.CDLL('libglib-2.0.so.0')
        lib = self.lib
        lib.lunar_date_new.restype = ctypes.c_void_p
        lib.lunar_date_set_solar_date.argtypes = [ctypes.c_void_p, ctypes.c_uint16, ctypes.c_int,
                                                  ctypes.c_uint8, ctypes.c_uint8, ctypes.c_void_p]
        lib.lunar_date_strftime.restype = ctypes.c_void_p
        lib.lunar_date_strftime.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        lib.lunar_date_get_jieri.restype = ctypes.c_void_p
        lib.lunar_date_get_jieri.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        self.glib.g_free.argtypes = [ctypes.c_void_p]
        self.date = lib.lunar_date_new()

    def _take(self, p):
        if not p:
            return ''
        text = ctypes.string_at(p).decode('utf-8')
        self.glib.g_free(p)
        return text

    def set(self, d):
        err = ctypes.c_void_p()
        self.lib.lunar_date_set_solar_date(self.date, d.year, d.month, d.day, 0, ctypes.byref(err))
        if err.value:
            raise SystemExit('liblunar-date refuses %s' % d)

    def lunar(self, d):
        """(lunar month, day, leap) of the Gregorian day d."""
        self.set(d)
        _, month, day = self._take(self.lib.lunar_date_strftime(self.date, b'%(nian) %(yue) %(ri)')).split()
        return int(month.lstrip('*')), int(day), month.startswith('*')

    def term(self, d):
        """Index 0..23 of the solar term falling on d, or None."""
        self.set(d)
        name = self._take(self.lib.lunar_date_get_jieri(self.date, b' '))
        if not name:
            return None
        # The library runs its two longest names into the next entry
        # ("Mángzhòng19010622 Xiàzhì", "Shuāngjià19011108 Lìdōng", cut short);
        # the day's own term is the name the text begins with.
        known = [i for i, t in enumerate(TERMS) if name.startswith(t)]
        if len(known) != 1:
            raise SystemExit('unexpected day name %r on %s' % (name, d))
        return known[0]


def lunar_months(lib, start, end):
    """The lunar months that begin between start and end, as
    (first day, number, leap, length), and the lunar date of every day."""
    days = {}
    months = []
    d = start
    while d <= end:
        m, day, leap = lib.lunar(d)
        days[d] = (m, day, leap)
        if day == 1:
            if months:
                months[-1][3] = (d - months[-1][0]).days
            months.append([d, m, leap, None])
        d += datetime.timedelta(days=1)
    return [tuple(x) for x in months if x[3] is not None], days


def year_records(months, days):
    next_new_year = next(mo[0] for mo in months if mo[0].year == LAST_YEAR + 1 and mo[1] == 1 and not mo[2])
    records = []
    for y in range(FIRST_YEAR, LAST_YEAR + 1):
        jan1 = datetime.date(y, 1, 1)
        k0 = max(i for i, mo in enumerate(months) if mo[0] <= jan1)
        listed = months[k0:k0 + 16]
        assert len(listed) == 16
        number = days[jan1][0]
        if number not in (11, 12):
            raise SystemExit('1 January %d lies in lunar month %d' % (y, number))
        d0 = days[jan1][1]
        b0 = (0x80 if number == 12 else 0) | d0
        bits = 0
        for k, mo in enumerate(listed):
            # The published tables end with lunar year 2050; the months after
            # it, which no date of the range reaches, stand as 29 days.
            if mo[0] >= next_new_year:
                continue
            if mo[3] == 30:
                bits |= 1 << (15 - k)
            elif mo[3] != 29:
                raise SystemExit('lunar month of %d days at %s' % (mo[3], mo[0]))
        leaps = [mo[1] for mo in listed[1:] if mo[2]]
        assert len(leaps) <= 1
        records.append(bytes([b0, bits >> 8, bits & 0xFF, leaps[0] if leaps else 0]))
    return records


def term_bytes(lib):
    out = []
    for y in range(FIRST_YEAR, LAST_YEAR + 1):
        for m in range(1, 13):
            found = []
            d = datetime.date(y, m, 1)
            while d.month == m:
                t = lib.term(d)
                if t is not None:
                    found.append((d.day, t))
                d += datetime.timedelta(days=1)
            if [t for _, t in found] != [2 * m - 2, 2 * m - 1]:
                raise SystemExit('terms of %d-%02d: %r' % (y, m, found))
            found = [(TERM_DAY_FIXES.get((y, m, t), day), t) for day, t in found]
            (first, _), (second, _) = found
            h, l = 15 - first, second - 15
            if not (0 < h < 16 and 0 <= l < 16):
                raise SystemExit('terms of %d-%02d out of the encoding' % (y, m))
            out.append((h << 4) | l)
    return bytes(out)


def decode(records, d, code_of):
    """The calendar's own reading of a record: month * 100 + day, negative
    for a leap month."""
    rec = records[d.year - FIRST_YEAR]
    bits = (rec[1] << 8) | rec[2]
    lengths = [30 if bits & (1 << (15 - k)) else 29 for k in range(16)]
    numbers = [12 if rec[0] & 0x80 else 11]
    for k in range(15):
        n = numbers[k]
        numbers.append(-n if n == rec[3] else (abs(n) + 1 if abs(n) < 12 else 1))
    s = (d - datetime.date(d.year, 1, 1)).days
    d0 = rec[0] & 0x7F
    if s <= lengths[0] - d0:
        month, day = numbers[0], d0 + s
        if d.year > FIRST_YEAR and code_of(datetime.date(d.year - 1, 12, 31)) < 0:
            month = -month
    else:
        c, i = lengths[0] - d0, 1
        while s > c + lengths[i]:
            c += lengths[i]
            i += 1
        month, day = numbers[i], s - c
    return month * 100 + day if month > 0 else month * 100 - day


def check(records, days):
    codes = {}
    d = datetime.date(FIRST_YEAR, 1, 1)
    while d.year <= LAST_YEAR:
        codes[d] = decode(records, d, lambda x: codes[x])
        m, day, leap = days[d]
        want = -(m * 100 + day) if leap else m * 100 + day
        if codes[d] != want:
            raise SystemExit('%s decodes to %d, the library says %d' % (d, codes[d], want))
        d += datetime.timedelta(days=1)



def main():
    lib = Library()
    months, days = lunar_months(lib, datetime.date(FIRST_YEAR - 1, 11, 1), datetime.date(LAST_YEAR + 2, 6, 30))
    records = year_records(months, days)
    check(records, days)
    terms = term_bytes(lib)
    out = sys.stdout
    out.write('// Generated by scripts/gen_lunar_tables.py from liblunar-date; do not edit.\n')
    out.write('// Years %d to %d: one 4-byte record per year, one solar-term byte per month.\n\n'
              % (FIRST_YEAR, LAST_YEAR))
    out.write('constexpr std::array<std::uint8_t, %d> kLunarYearTable = {\n' % (4 * len(records)))
    for y, rec in zip(range(FIRST_YEAR, LAST_YEAR + 1), records):
        out.write('    %s,  // %d\n' % (', '.join('0x%02X' % b for b in rec), y))
    out.write('};\n\n')
    out.write('constexpr std::array<std::uint8_t, %d> kSolarTermTable = {\n' % len(terms))
    for y in range(FIRST_YEAR, LAST_YEAR + 1):
        i = (y - FIRST_YEAR) * 12
        out.write('    %s  // %d\n' % (', '.join('0x%02X' % b for b in terms[i:i + 12]) + ',', y))
    out.write('};\n')


if __name__ == '__main__':
    main()
