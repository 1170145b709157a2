#!/usr/bin/python3
"""Lunar dates of python3-lunardate for the calendar tool's cross-check.

Prints one line per Gregorian day: "Y M D month day leap other", where month,
day and leap are python3-lunardate's answer and other is liblunar-date's
answer as "month,day,leap" (or "-" when that library is not there), so that a
difference between the two libraries can be told from a fault of ours.

Days: the first and the last day of every lunar month that has a day in 1901
to 2050, and 3,000 random days of those years (fixed seed).
"""
import datetime
import os
import random
import sys

from lunardate import LunarDate

FIRST = datetime.date(1901, 1, 1)
LAST = datetime.date(2050, 12, 31)


def other_library():
    """liblunar-date through the tables' generator, or None without it."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts'))
    try:
        from gen_lunar_tables import Library
        lib = Library()
    except (ImportError, OSError):
        return None

    def ask(d):
        month, day, leap = lib.lunar(d)
        return '%d,%d,%d' % (month, day, 1 if leap else 0)
    return ask


def month_bounds():
    days = set()
    for y in range(1900, 2051):
        for m in range(1, 13):
            for leap in (False, True):
                try:
                    start = LunarDate(y, m, 1, leap).toSolarDate()
                except ValueError:
                    continue
                # The last day is the one before the next month's first.
                following = LunarDate.fromSolarDate(start.year, start.month, start.day) + datetime.timedelta(days=29)
                end = following.toSolarDate()
                if LunarDate.fromSolarDate(end.year, end.month, end.day).day == 1:
                    end -= datetime.timedelta(days=1)
                days.update({start, end})
    return days


def main():
    bounds = {d for d in month_bounds() if FIRST <= d <= LAST}
    rng = random.Random(20240523)
    span = (LAST - FIRST).days
    others = set()
    while len(others) < 3000:
        d = FIRST + datetime.timedelta(days=rng.randrange(span + 1))
        if d not in bounds:
            others.add(d)
    days = bounds | others
    ask = other_library()
    for d in sorted(days):
        ld = LunarDate.fromSolarDate(d.year, d.month, d.day)
        print(d.year, d.month, d.day, ld.month, ld.day, 1 if ld.isLeapMonth else 0, ask(d) if ask else '-')


if __name__ == '__main__':
    main()
