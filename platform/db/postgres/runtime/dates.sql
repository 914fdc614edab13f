-- Date functions: date arithmetic, TRUNC/ROUND of dates, LAST_DAY, ADD_MONTHS, MONTHS_BETWEEN,
-- EXTRACT, NEXT_DAY, SYSDATE and USER. DATE is timestamp(0): results are whole seconds of years
-- 1 to 9999. Text arguments are read as ora_date reads them (overloads.sql).

-- A date of years 1 to 9999, else ORA-01841.
CREATE OR REPLACE FUNCTION vorta_ora.ora_date_in_range(d timestamp) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF d < '0001-01-01 00:00:00' OR d >= '10000-01-01 00:00:00' THEN
        RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
    END IF;
    RETURN d;
END
$$;

-- date + days (a fraction is the time, to the second). Every date lies within 3.7 million days
-- of any other: a larger step is out of range.
CREATE OR REPLACE FUNCTION vorta_ora.ora_date_add(d timestamp, days numeric) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF abs(days) >= 4000000 THEN
        RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
    END IF;
    RETURN vorta_ora.ora_date_in_range(d + round(days * 86400)::float8 * interval '1 second');
END
$$;

-- Days between two dates (the fraction is the time).
CREATE OR REPLACE FUNCTION vorta_ora.ora_date_diff(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT trim_scale(extract(epoch FROM a - b) / 86400) $$;

-- The period of a TRUNC/ROUND format ('DD', 'MM', 'YYYY', 'HH24', 'IW', ...) as a letter:
-- D day, W week from Sunday, I ISO week, F week from the first of the month, Y week from the
-- first of the year (WW), M month, Q quarter, A year, C century, H hour, N minute.
CREATE OR REPLACE FUNCTION vorta_ora.ora_date_unit(fmt text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    u text := upper(replace(fmt, ' ', ''));
BEGIN
    IF left(u, 2) = 'FM' THEN
        u := substr(u, 3);
    END IF;
    RETURN CASE
        WHEN u IN ('DD', 'DDD', 'J') THEN 'D'
        WHEN u IN ('DAY', 'DY', 'D') THEN 'W'
        WHEN u = 'IW' THEN 'I'
        WHEN u = 'W' THEN 'F'
        WHEN u = 'WW' THEN 'Y'
        WHEN u IN ('MM', 'MON', 'MONTH', 'RM') THEN 'M'
        WHEN u = 'Q' THEN 'Q'
        WHEN u IN ('YYYY', 'SYYYY', 'YYY', 'YY', 'Y', 'YEAR', 'SYEAR', 'RRRR', 'RR', 'I', 'IY', 'IYY', 'IYYY') THEN 'A'
        WHEN u IN ('CC', 'SCC') THEN 'C'
        WHEN u IN ('HH', 'HH12', 'HH24') THEN 'H'
        WHEN u = 'MI' THEN 'N'
        ELSE vorta_ora.ora_raise('ORA-01899: bad precision specifier', u)
    END;
END
$$;

-- Start of the period of `unit` that holds d.
CREATE OR REPLACE FUNCTION vorta_ora.ora_period_start(d timestamp, unit text) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE unit
        WHEN 'D' THEN date_trunc('day', d)
        WHEN 'W' THEN date_trunc('day', d) - extract(dow FROM d)::int * interval '1 day'
        WHEN 'I' THEN date_trunc('week', d)
        WHEN 'F' THEN date_trunc('month', d) + ((extract(day FROM d)::int - 1) / 7 * 7) * interval '1 day'
        WHEN 'Y' THEN date_trunc('year', d) + ((extract(doy FROM d)::int - 1) / 7 * 7) * interval '1 day'
        WHEN 'M' THEN date_trunc('month', d)
        WHEN 'Q' THEN date_trunc('quarter', d)
        WHEN 'A' THEN date_trunc('year', d)
        WHEN 'C' THEN make_timestamp((extract(year FROM d)::int - 1) / 100 * 100 + 1, 1, 1, 0, 0, 0)
        WHEN 'H' THEN date_trunc('hour', d)
        WHEN 'N' THEN date_trunc('minute', d)
    END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_period_length(unit text) RETURNS interval
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE unit
        WHEN 'D' THEN interval '1 day' WHEN 'W' THEN interval '7 days' WHEN 'I' THEN interval '7 days'
        WHEN 'F' THEN interval '7 days' WHEN 'Y' THEN interval '7 days' WHEN 'M' THEN interval '1 month'
        WHEN 'Q' THEN interval '3 months' WHEN 'A' THEN interval '1 year' WHEN 'C' THEN interval '100 years'
        WHEN 'H' THEN interval '1 hour' WHEN 'N' THEN interval '1 minute'
    END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_trunc_date(d timestamp, fmt text) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_period_start(d, vorta_ora.ora_date_unit(fmt))
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_trunc_date(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT date_trunc('day', d) $$;

-- ROUND goes up from the middle of the period; months from the 16th, quarters from the 16th of
-- their second month, years from the 1st of July, centuries from their 51st year.
CREATE OR REPLACE FUNCTION vorta_ora.ora_round_date(d timestamp, fmt text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    unit text := vorta_ora.ora_date_unit(fmt);
    start timestamp := vorta_ora.ora_period_start(d, unit);
    next timestamp;
    middle timestamp;
BEGIN
    IF unit = 'F' OR unit = 'Y' THEN
        next := start + interval '7 days';  -- the last week of a month or year is cut short
    ELSE
        next := start + vorta_ora.ora_period_length(unit);
    END IF;
    middle := CASE unit
        WHEN 'M' THEN start + interval '15 days'
        WHEN 'Q' THEN start + interval '1 month 15 days'
        WHEN 'A' THEN start + interval '6 months'
        WHEN 'C' THEN start + interval '50 years'
        ELSE start + (next - start) / 2
    END;
    RETURN vorta_ora.ora_date_in_range(CASE WHEN d >= middle THEN next ELSE start END);
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_round_date(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT vorta_ora.ora_round_date(d, 'DD') $$;

-- The last day of d's month, at d's time.
CREATE OR REPLACE FUNCTION vorta_ora.ora_last_day(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT date_trunc('month', d) + interval '1 month' - interval '1 day' + (d - date_trunc('day', d))
$$;

-- ADD_MONTHS(d, n): the same day n months on (the whole part of n), the month's last day when
-- d is the last of its month or the day is past the end.
CREATE OR REPLACE FUNCTION vorta_ora.ora_add_months(d timestamp, n numeric) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    months numeric := trunc(n);
    r timestamp;
BEGIN
    IF abs(months) >= 240000 THEN
        RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
    END IF;
    r := d + make_interval(months => months::int);
    IF d::date = (date_trunc('month', d) + interval '1 month' - interval '1 day')::date THEN
        r := vorta_ora.ora_last_day(r);
    END IF;
    RETURN vorta_ora.ora_date_in_range(r);
END
$$;

-- MONTHS_BETWEEN(a, b): whole months when both fall on the same day of the month or both on the
-- last day of their months; otherwise the difference of days (and times) counts in months of 31
-- days.
CREATE OR REPLACE FUNCTION vorta_ora.ora_months_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    months numeric := (extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b);
    last_a boolean := a::date = vorta_ora.ora_last_day(a)::date;
    last_b boolean := b::date = vorta_ora.ora_last_day(b)::date;
    seconds numeric;
BEGIN
    IF extract(day FROM a) = extract(day FROM b) OR (last_a AND last_b) THEN
        RETURN months;
    END IF;
    seconds := (extract(day FROM a) - extract(day FROM b)) * 86400
               + extract(epoch FROM a - date_trunc('day', a)) - extract(epoch FROM b - date_trunc('day', b));
    RETURN trim_scale(months + seconds / (31 * 86400));
END
$$;

-- ora_extract(field, d): YEAR, MONTH or DAY of a date.
CREATE OR REPLACE FUNCTION vorta_ora.ora_extract(field text, d timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE field WHEN 'YEAR' THEN extract(year FROM d) WHEN 'MONTH' THEN extract(month FROM d)
                      ELSE extract(day FROM d) END
$$;

-- NEXT_DAY(d, day): the first date after d that falls on `day`, a day name (or its
-- abbreviation) in the session's date language; the time of d is kept.
CREATE OR REPLACE FUNCTION vorta_ora.ora_next_day(d timestamp, day_name text) RETURNS timestamp
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    lang text := vorta_ora.ora_nls_language();
    wanted text := upper(btrim(day_name, E' \t'));
    names text[] := vorta_ora.ora_names(lang, 'DAY');
    abbreviations text[] := vorta_ora.ora_names(lang, 'DY');
    dow int;
    ahead int;
BEGIN
    dow := coalesce(array_position(names, wanted), array_position(abbreviations, wanted));
    IF dow IS NULL THEN
        RAISE EXCEPTION 'ORA-01846: not a valid day of the week';
    END IF;
    ahead := (dow - 1 - extract(dow FROM d)::int + 7) % 7;
    IF ahead = 0 THEN
        ahead := 7;
    END IF;
    RETURN vorta_ora.ora_date_in_range(d + ahead * interval '1 day');
END
$$;

-- The local clock to the second, as it was when the statement began (as Oracle's SYSDATE, one
-- value for the whole statement).
CREATE OR REPLACE FUNCTION vorta_ora.ora_sysdate() RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT date_trunc('second', statement_timestamp()::timestamp) $$;

-- The session's user in capitals (roles are in small letters on the server).
CREATE OR REPLACE FUNCTION vorta_ora.ora_user() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT upper(session_user::text) $$;
