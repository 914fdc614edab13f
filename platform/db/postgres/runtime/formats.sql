-- Format models: dates (TO_CHAR and TO_DATE elements, FM and FX, names in each date language)
-- and numbers (9 0 G D , . S MI PR FM TM $ L). PostgreSQL's own to_char is used only where it
-- writes exactly what Oracle writes; names, FM's toggling, NLS characters, the currency, rounding
-- and the '#' overflow are done here.

-- One element of a parsed date format.
DO $$
BEGIN
    IF to_regtype('vorta_ora.ora_date_element') IS NULL THEN
        CREATE TYPE vorta_ora.ora_date_element AS (
            el text,        -- 'TEXT' or the element's name (DD, MONTH, YYYY, HH24, ...)
            letter_case int, -- names: 0 small letters, 1 initial capital, 2 capitals
            fill boolean,   -- FM in force: no padding
            quoted boolean, -- a quoted literal (TO_DATE matches it exactly)
            txt text,       -- the literal's text
            exact boolean   -- FX in force: TO_DATE input must match the format exactly
        );
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_parse_date_format(fmt text) RETURNS vorta_ora.ora_date_element[]
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    elements vorta_ora.ora_date_element[] := '{}';
    fill boolean := false;
    exact boolean := false;
    i int := 1;
    n int := length(fmt);
    c text;
    k int;
    name text;
    written text;
    el text;
BEGIN
    WHILE i <= n LOOP
        c := substr(fmt, i, 1);
        IF c = '"' THEN
            k := strpos(substr(fmt, i + 1), '"');
            IF k = 0 THEN
                RAISE EXCEPTION 'ORA-01861: literal does not match format string';
            END IF;
            elements := elements || ROW('TEXT', 2, fill, true, substr(fmt, i + 1, k - 1), exact)::vorta_ora.ora_date_element;
            i := i + k + 1;
            CONTINUE;
        END IF;
        IF c !~ '[A-Za-z0-9]' THEN
            -- punctuation (and any character beyond ASCII) is copied as it is
            k := i + 1;
            WHILE k <= n AND substr(fmt, k, 1) !~ '[A-Za-z0-9"]' LOOP
                k := k + 1;
            END LOOP;
            elements := elements || ROW('TEXT', 2, fill, false, substr(fmt, i, k - i), exact)::vorta_ora.ora_date_element;
            i := k;
            CONTINUE;
        END IF;
        -- the longest element the format has here (the regular expression takes the longest)
        name := substring(upper(substr(fmt, i, 5)) FROM
            '^(Y,YYY|SSSSS|MONTH|YYYY|RRRR|HH24|HH12|A\.M\.|P\.M\.|DAY|DDD|MON|YYY|AM|PM|DD|DY|MM|MI|SS|YY|RR|HH|FM|FX|WW|D|Y|Q|W|J)');
        IF name IS NULL THEN
            RAISE EXCEPTION 'ORA-01821: date format not recognized';
        END IF;
        written := substr(fmt, i, length(name));
        el := CASE name WHEN 'PM' THEN 'AM' WHEN 'P.M.' THEN 'A.M.' WHEN 'HH' THEN 'HH12' ELSE name END;
        IF el = 'FM' THEN
            fill := NOT fill;
        ELSIF el = 'FX' THEN
            exact := NOT exact;
        ELSE
            elements := elements || ROW(el,
                CASE WHEN left(written, 1) ~ '[a-z]' THEN 0
                     WHEN length(written) > 1 AND substr(written, 2, 1) ~ '[a-z]' THEN 1 ELSE 2 END,
                fill, false, name, exact)::vorta_ora.ora_date_element;
        END IF;
        i := i + length(name);
    END LOOP;
    RETURN elements;
END
$$;

-- Name idx of a set of ora_names in the case its element was written in, padded to the longest
-- name of its set unless FM.
CREATE OR REPLACE FUNCTION vorta_ora.ora_date_name(lang text, kind text, idx int, letter_case int, fill boolean)
RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    names text[] := vorta_ora.ora_names(lang, kind);
    name text := names[idx];
    width int := 0;
    k int;
BEGIN
    IF NOT fill THEN
        FOR k IN 1 .. array_length(names, 1) LOOP
            width := greatest(width, length(names[k]));
        END LOOP;
    END IF;
    RETURN rpad(CASE letter_case WHEN 0 THEN lower(name) WHEN 1 THEN initcap(name) ELSE name END,
                greatest(width, length(name)));
END
$$;

-- A number zero-padded to `width` digits unless FM.
CREATE OR REPLACE FUNCTION vorta_ora.ora_date_number(v bigint, width int, fill boolean) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN fill OR v < 0 THEN v::text ELSE lpad(v::text, greatest(width, length(v::text)), '0') END
$$;

-- TO_CHAR of a date with a format model, names in language lang ('P', 'S', 'E').
CREATE OR REPLACE FUNCTION vorta_ora.ora_format_date(d timestamp, fmt text, lang text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    e vorta_ora.ora_date_element;
    result_text text := '';
    y int;
    v bigint;
BEGIN
    -- day, month, year and time in digits are written by to_char exactly as Oracle writes them
    IF fmt ~ '^(DD|MM|YYYY|HH24|MI|SS|[/:. -])*$' THEN
        RETURN to_char(d, fmt);
    END IF;
    y := extract(year FROM d)::int;
    FOREACH e IN ARRAY vorta_ora.ora_parse_date_format(fmt) LOOP
        IF e.el = 'TEXT' THEN
            result_text := result_text || e.txt;
            CONTINUE;
        END IF;
        result_text := result_text || CASE e.el
            WHEN 'DD' THEN vorta_ora.ora_date_number(extract(day FROM d)::bigint, 2, e.fill)
            WHEN 'D' THEN vorta_ora.ora_date_number(extract(dow FROM d)::bigint + 1, 1, e.fill)
            WHEN 'DDD' THEN vorta_ora.ora_date_number(extract(doy FROM d)::bigint, 3, e.fill)
            WHEN 'DY' THEN vorta_ora.ora_date_name(lang, 'DY', extract(dow FROM d)::int + 1,
                                                   e.letter_case, e.fill)
            WHEN 'DAY' THEN vorta_ora.ora_date_name(lang, 'DAY', extract(dow FROM d)::int + 1,
                                                    e.letter_case, e.fill)
            WHEN 'MM' THEN vorta_ora.ora_date_number(extract(month FROM d)::bigint, 2, e.fill)
            WHEN 'MON' THEN vorta_ora.ora_date_name(lang, 'MON', extract(month FROM d)::int,
                                                    e.letter_case, e.fill)
            WHEN 'MONTH' THEN vorta_ora.ora_date_name(lang, 'M', extract(month FROM d)::int,
                                                      e.letter_case, e.fill)
            WHEN 'YYYY' THEN vorta_ora.ora_date_number(y, 4, e.fill)
            WHEN 'RRRR' THEN vorta_ora.ora_date_number(y, 4, e.fill)
            WHEN 'Y,YYY' THEN vorta_ora.ora_date_number(y / 1000, 1, e.fill) || ',' || lpad((y % 1000)::text, 3, '0')
            WHEN 'YYY' THEN vorta_ora.ora_date_number(y % 1000, 3, e.fill)
            WHEN 'YY' THEN vorta_ora.ora_date_number(y % 100, 2, e.fill)
            WHEN 'RR' THEN vorta_ora.ora_date_number(y % 100, 2, e.fill)
            WHEN 'Y' THEN vorta_ora.ora_date_number(y % 10, 1, e.fill)
            WHEN 'HH12' THEN vorta_ora.ora_date_number(CASE WHEN extract(hour FROM d)::int % 12 = 0 THEN 12
                                                            ELSE extract(hour FROM d)::int % 12 END, 2, e.fill)
            WHEN 'HH24' THEN vorta_ora.ora_date_number(extract(hour FROM d)::bigint, 2, e.fill)
            WHEN 'MI' THEN vorta_ora.ora_date_number(extract(minute FROM d)::bigint, 2, e.fill)
            WHEN 'SS' THEN vorta_ora.ora_date_number(floor(extract(second FROM d))::bigint, 2, e.fill)
            WHEN 'SSSSS' THEN vorta_ora.ora_date_number(floor(extract(epoch FROM d - date_trunc('day', d)))::bigint, 5, e.fill)
            WHEN 'AM' THEN CASE WHEN extract(hour FROM d) < 12 THEN (CASE WHEN e.letter_case = 0 THEN 'am' ELSE 'AM' END)
                                ELSE (CASE WHEN e.letter_case = 0 THEN 'pm' ELSE 'PM' END) END
            WHEN 'A.M.' THEN CASE WHEN extract(hour FROM d) < 12 THEN (CASE WHEN e.letter_case = 0 THEN 'a.m.' ELSE 'A.M.' END)
                                  ELSE (CASE WHEN e.letter_case = 0 THEN 'p.m.' ELSE 'P.M.' END) END
            WHEN 'Q' THEN vorta_ora.ora_date_number(extract(quarter FROM d)::bigint, 1, e.fill)
            WHEN 'WW' THEN vorta_ora.ora_date_number((extract(doy FROM d)::bigint - 1) / 7 + 1, 2, e.fill)
            WHEN 'W' THEN vorta_ora.ora_date_number((extract(day FROM d)::bigint - 1) / 7 + 1, 1, e.fill)
            WHEN 'J' THEN vorta_ora.ora_date_number(to_char(d, 'J')::bigint, 7, e.fill)
        END;
    END LOOP;
    RETURN result_text;
END
$$;

-- The index (1-based) of the longest name of `names` or `alternatives` that `input` starts with
-- (in any case), and the characters it took; NULL when none.
CREATE OR REPLACE FUNCTION vorta_ora.ora_match_name(input text, names text[], alternatives text[],
                                                    OUT idx int, OUT chars int)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    up text := upper(left(input, 64));
    k int;
BEGIN
    chars := 0;
    FOR k IN 1 .. array_length(names, 1) LOOP
        IF length(names[k]) > chars AND left(up, length(names[k])) = names[k] THEN
            idx := k; chars := length(names[k]);
        END IF;
    END LOOP;
    FOR k IN 1 .. coalesce(array_length(alternatives, 1), 0) LOOP
        IF length(alternatives[k]) > chars AND left(up, length(alternatives[k])) = alternatives[k] THEN
            idx := k; chars := length(alternatives[k]);
        END IF;
    END LOOP;
END
$$;

-- The usual formats of whole dates in digits, read by position when the input has every digit
-- where the format has it: the date, or NULL when the input is laid out otherwise or holds a
-- value out of range (the full reading words its error). Fields the format leaves out default
-- as ora_read_date's do.
CREATE OR REPLACE FUNCTION vorta_ora.ora_read_date_digits(input text, fmt text) RETURNS timestamp
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    layout text;
    y int; m int; d int := 1; h int := 0; mi int := 0; s int := 0;
BEGIN
    IF fmt NOT IN ('DD/MM/YYYY', 'DD/MM/YYYY HH24:MI:SS', 'DD/MM/YYYY HH24:MI', 'DD-MM-YYYY', 'DD.MM.YYYY',
                   'DDMMYYYY', 'YYYY-MM-DD', 'YYYY-MM-DD HH24:MI:SS', 'YYYYMMDD', 'MM/YYYY', 'HH24:MI:SS', 'HH24:MI') THEN
        RETURN NULL;
    END IF;
    layout := replace(fmt, 'HH24', 'HH');
    IF translate(input, '0123456789', '##########') <> translate(layout, 'DMYHIS', '######') THEN
        RETURN NULL;
    END IF;
    IF strpos(layout, 'DD') > 0 THEN d := substr(input, strpos(layout, 'DD'), 2)::int; END IF;
    IF strpos(layout, 'MM') > 0 THEN m := substr(input, strpos(layout, 'MM'), 2)::int;
    ELSE m := extract(month FROM current_date)::int; END IF;
    IF strpos(layout, 'YYYY') > 0 THEN y := substr(input, strpos(layout, 'YYYY'), 4)::int;
    ELSE y := extract(year FROM current_date)::int; END IF;
    IF strpos(layout, 'HH') > 0 THEN h := substr(input, strpos(layout, 'HH'), 2)::int; END IF;
    IF strpos(layout, 'MI') > 0 THEN mi := substr(input, strpos(layout, 'MI'), 2)::int; END IF;
    IF strpos(layout, 'SS') > 0 THEN s := substr(input, strpos(layout, 'SS'), 2)::int; END IF;
    IF y < 1 OR m < 1 OR m > 12 OR d < 1 OR d > 28 AND d > extract(day FROM make_date(y, m, 1) + interval '1 month - 1 day')
       OR h > 23 OR mi > 59 OR s > 59 THEN
        RETURN NULL;
    END IF;
    RETURN make_timestamp(y, m, d, h, mi, s);
END
$$;

-- TO_DATE: reads `input` with a format model, names in language lang ('P', 'S', 'E'). Fields the
-- format leaves out default to the first day of the current month of the current year, at
-- midnight.
CREATE OR REPLACE FUNCTION vorta_ora.ora_read_date(input text, fmt text, lang text) RETURNS timestamp
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    e vorta_ora.ora_date_element;
    elements vorta_ora.ora_date_element[];
    d timestamp;
    n int := length(input);
    pos int := 1;
    today date := current_date;
    current_year int := extract(year FROM today)::int;
    year int := current_year;
    month int := extract(month FROM today)::int;
    day int := 1; hour int := 0; minute int := 0; second int := 0;
    day_of_year int := 0; hour12 int := -1; seconds_of_day int := -1; julian bigint := -1;
    pm boolean := false; has_meridian boolean := false;
    v int; digits int; max_digits int; width int; negative boolean; run int; k int;
    m record;
    word text;
BEGIN
    d := vorta_ora.ora_read_date_digits(input, fmt);
    IF d IS NOT NULL THEN
        RETURN d;
    END IF;
    elements := vorta_ora.ora_parse_date_format(fmt);
    FOREACH e IN ARRAY elements LOOP
        IF e.el <> 'TEXT' AND NOT e.exact THEN
            WHILE pos <= n AND substr(input, pos, 1) IN (' ', E'\t') LOOP pos := pos + 1; END LOOP;
        END IF;
        IF pos > n THEN
            IF e.exact THEN
                RAISE EXCEPTION 'ORA-01861: literal does not match format string';
            END IF;
            EXIT;
        END IF;
        IF e.el = 'TEXT' THEN
            IF e.quoted THEN
                IF upper(substr(input, pos, length(e.txt))) <> upper(e.txt) THEN
                    RAISE EXCEPTION 'ORA-01861: literal does not match format string';
                END IF;
                pos := pos + length(e.txt);
            ELSIF e.exact THEN
                IF substr(input, pos, length(e.txt)) <> e.txt THEN
                    RAISE EXCEPTION 'ORA-01861: literal does not match format string';
                END IF;
                pos := pos + length(e.txt);
            ELSE
                -- any run of punctuation matches any punctuation of the format; it may be left out
                WHILE pos <= n AND substr(input, pos, 1) ~ '[\x01-\x7f]' AND substr(input, pos, 1) !~ '[A-Za-z0-9]' LOOP
                    pos := pos + 1;
                END LOOP;
            END IF;
            CONTINUE;
        END IF;

        -- elements read as numbers: how many digits at most, and how many FX wants
        max_digits := CASE e.el WHEN 'DD' THEN 2 WHEN 'D' THEN 1 WHEN 'DDD' THEN 3 WHEN 'MM' THEN 2
            WHEN 'YYYY' THEN 4 WHEN 'RRRR' THEN 4 WHEN 'YYY' THEN 3 WHEN 'Y' THEN 1 WHEN 'HH12' THEN 2
            WHEN 'HH24' THEN 2 WHEN 'MI' THEN 2 WHEN 'SS' THEN 2 WHEN 'SSSSS' THEN 5 WHEN 'J' THEN 7
            WHEN 'YY' THEN 2 WHEN 'RR' THEN 2 END;
        IF e.el = 'MM' AND NOT e.exact AND substr(input, pos, 1) !~ '[0-9]' THEN
            max_digits := NULL;  -- a month name where MM stands
        END IF;
        IF e.el IN ('YY', 'RR') AND NOT e.exact THEN
            -- a whole run of three or four digits is a full year, anything else (as in YYMMDD) two
            run := 0;
            WHILE pos + run <= n AND substr(input, pos + run, 1) ~ '[0-9]' LOOP run := run + 1; END LOOP;
            IF run IN (3, 4) THEN max_digits := run; END IF;
        END IF;
        IF max_digits IS NOT NULL THEN
            width := CASE WHEN e.exact AND NOT e.fill THEN
                CASE WHEN e.el IN ('YY', 'RR') THEN 2 ELSE max_digits END ELSE 0 END;
            IF width = 0 THEN
                WHILE pos <= n AND substr(input, pos, 1) IN (' ', E'\t') LOOP pos := pos + 1; END LOOP;
            END IF;
            negative := false;
            IF max_digits >= 4 AND substr(input, pos, 1) IN ('-', '+') THEN
                negative := substr(input, pos, 1) = '-';
                pos := pos + 1;
            END IF;
            v := 0; digits := 0;
            WHILE digits < max_digits AND pos <= n AND substr(input, pos, 1) ~ '[0-9]' LOOP
                v := v * 10 + substr(input, pos, 1)::int;
                pos := pos + 1;
                digits := digits + 1;
            END LOOP;
            IF digits = 0 THEN
                RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected';
            END IF;
            IF width > 0 AND digits <> width THEN
                RAISE EXCEPTION 'ORA-01861: literal does not match format string';
            END IF;
            IF negative THEN v := -v; END IF;
        END IF;

        CASE e.el
        WHEN 'DD' THEN
            day := v;
            IF day < 1 OR day > 31 THEN
                RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month';
            END IF;
        WHEN 'D' THEN
            IF v < 1 OR v > 7 THEN
                RAISE EXCEPTION 'ORA-01846: not a valid day of the week';
            END IF;
        WHEN 'DDD' THEN
            day_of_year := v;
            IF v < 1 OR v > 366 THEN
                RAISE EXCEPTION 'ORA-01848: day of year must be between 1 and 365 (366 for leap year)';
            END IF;
        WHEN 'DY', 'DAY' THEN
            m := vorta_ora.ora_match_name(substr(input, pos), vorta_ora.ora_names(lang, 'DAY'), vorta_ora.ora_names(lang, 'DY'));
            IF m.idx IS NULL THEN
                RAISE EXCEPTION 'ORA-01846: not a valid day of the week';
            END IF;
            pos := pos + m.chars;
        WHEN 'MM', 'MON', 'MONTH' THEN
            IF max_digits IS NOT NULL THEN
                month := v;
                IF month < 1 OR month > 12 THEN
                    RAISE EXCEPTION 'ORA-01843: not a valid month';
                END IF;
            ELSE
                m := vorta_ora.ora_match_name(substr(input, pos), vorta_ora.ora_names(lang, 'M'), vorta_ora.ora_names(lang, 'MON'));
                IF m.idx IS NULL THEN
                    RAISE EXCEPTION 'ORA-01843: not a valid month';
                END IF;
                month := m.idx;
                pos := pos + m.chars;
            END IF;
        WHEN 'YYYY', 'RRRR' THEN
            year := v;
            IF e.el = 'RRRR' AND digits <= 2 THEN
                year := CASE WHEN v < 50 THEN (CASE WHEN current_year % 100 < 50 THEN 0 ELSE 100 END)
                             ELSE (CASE WHEN current_year % 100 < 50 THEN -100 ELSE 0 END) END
                        + current_year / 100 * 100 + v;
            END IF;
            IF year = 0 THEN
                RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
            END IF;
        WHEN 'Y,YYY' THEN
            IF substr(input, pos, 1) !~ '[0-9]' THEN
                RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected';
            END IF;
            year := substr(input, pos, 1)::int * 1000;
            pos := pos + 1;
            IF substr(input, pos, 1) = ',' THEN
                pos := pos + 1;
            ELSIF e.exact THEN
                RAISE EXCEPTION 'ORA-01861: literal does not match format string';
            END IF;
            digits := 0; v := 0;
            WHILE digits < 3 AND pos <= n AND substr(input, pos, 1) ~ '[0-9]' LOOP
                v := v * 10 + substr(input, pos, 1)::int;
                pos := pos + 1;
                digits := digits + 1;
            END LOOP;
            IF digits = 0 THEN
                RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected';
            END IF;
            IF e.exact AND NOT e.fill AND digits <> 3 THEN
                RAISE EXCEPTION 'ORA-01861: literal does not match format string';
            END IF;
            year := year + v;
        WHEN 'YYY' THEN
            year := current_year / 1000 * 1000 + v;
        WHEN 'YY' THEN
            year := CASE WHEN digits > 2 THEN v ELSE current_year / 100 * 100 + v END;
        WHEN 'Y' THEN
            year := current_year / 10 * 10 + v;
        WHEN 'RR' THEN
            IF digits > 2 THEN
                year := v;  -- RR reads a whole year like RRRR
            ELSIF current_year % 100 < 50 THEN
                year := CASE WHEN v < 50 THEN current_year / 100 * 100 + v ELSE current_year / 100 * 100 - 100 + v END;
            ELSE
                year := CASE WHEN v < 50 THEN current_year / 100 * 100 + 100 + v ELSE current_year / 100 * 100 + v END;
            END IF;
        WHEN 'HH12' THEN
            hour12 := v;
            IF v < 1 OR v > 12 THEN
                RAISE EXCEPTION 'ORA-01849: hour must be between 1 and 12';
            END IF;
        WHEN 'HH24' THEN
            hour := v;
            IF v > 23 THEN
                RAISE EXCEPTION 'ORA-01850: hour must be between 0 and 23';
            END IF;
        WHEN 'MI' THEN
            minute := v;
            IF v > 59 THEN
                RAISE EXCEPTION 'ORA-01851: minutes must be between 0 and 59';
            END IF;
        WHEN 'SS' THEN
            second := v;
            IF v > 59 THEN
                RAISE EXCEPTION 'ORA-01852: seconds must be between 0 and 59';
            END IF;
        WHEN 'SSSSS' THEN
            seconds_of_day := v;
            IF v > 86399 THEN
                RAISE EXCEPTION 'ORA-01853: seconds in day must be between 0 and 86399';
            END IF;
        WHEN 'AM', 'A.M.' THEN
            k := CASE WHEN e.el = 'AM' THEN 2 ELSE 4 END;
            word := upper(substr(input, pos, k));
            IF word IN ('AM', 'A.M.') THEN
                pm := false;
            ELSIF word IN ('PM', 'P.M.') THEN
                pm := true;
            ELSE
                RAISE EXCEPTION 'ORA-01855: AM/A.M. or PM/P.M. required';
            END IF;
            has_meridian := true;
            pos := pos + k;
        WHEN 'Q', 'WW', 'W' THEN
            RAISE EXCEPTION 'ORA-01820: format code cannot appear in date input format';
        WHEN 'J' THEN
            julian := v;
        END CASE;
    END LOOP;
    IF cardinality(elements) = 0 OR NOT elements[cardinality(elements)].exact THEN
        WHILE pos <= n AND substr(input, pos, 1) IN (' ', E'\t') LOOP pos := pos + 1; END LOOP;
    END IF;
    IF pos <= n THEN
        RAISE EXCEPTION 'ORA-01830: date format picture ends before converting entire input string';
    END IF;

    IF hour12 >= 0 THEN
        hour := hour12 % 12 + CASE WHEN has_meridian AND pm THEN 12 ELSE 0 END;
    END IF;
    IF seconds_of_day >= 0 THEN
        hour := seconds_of_day / 3600;
        minute := seconds_of_day / 60 % 60;
        second := seconds_of_day % 60;
    END IF;
    IF year < 1 OR year > 9999 THEN
        RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
    END IF;
    IF julian >= 0 THEN
        RETURN vorta_ora.ora_date_in_range(to_date(julian::text, 'J')
                                           + make_interval(hours => hour, mins => minute, secs => second));
    END IF;
    IF day_of_year > 0 THEN
        IF day_of_year > extract(doy FROM make_date(year, 12, 31)) THEN
            RAISE EXCEPTION 'ORA-01848: day of year must be between 1 and 365 (366 for leap year)';
        END IF;
        RETURN make_date(year, 1, 1) + (day_of_year - 1) + make_interval(hours => hour, mins => minute, secs => second);
    END IF;
    IF day > extract(day FROM make_date(year, month, 1) + interval '1 month - 1 day') THEN
        RAISE EXCEPTION 'ORA-01839: date not valid for month specified';
    END IF;
    RETURN make_timestamp(year, month, day, hour, minute, second);
END
$$;

-- ---- number format models -----------------------------------------------------------------

-- TO_CHAR of a number with a format model, the NLS decimal and group characters and currency.
CREATE OR REPLACE FUNCTION vorta_ora.ora_format_number(x numeric, fmt text, decimal_char text, group_char text,
                                                       currency text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    s text := upper(fmt);
    fill boolean := false;
    dollar boolean := false;
    currency_at text := '';  -- '' none, 'L' leading, 'T' trailing
    sign text := '';         -- '' default, 'S' leading S, 'TS' trailing S, 'MI', 'PR'
    body text;
    int_positions int := 0;
    frac_positions int := 0;
    first_zero int := -1;
    last_frac_zero int := -1;
    after_decimal boolean := false;
    width int;
    c text;
    rounded numeric;
    t text;
    int_digits text;
    frac_digits text;
    negative boolean;
    frac_shown int;
    first_printed int;
    digit_count int;
    int_index int := 0;
    frac_index int := 0;
    out_body text := '';
    lead text;
    num text;
    pad text;
    result text;
    from_right int;
    k int;
BEGIN
    IF s IN ('TM', 'TM9', 'FMTM', 'FMTM9') THEN
        RETURN vorta_ora.ora_num_text(x, decimal_char);
    END IF;
    IF left(s, 2) = 'FM' THEN fill := true; s := substr(s, 3); END IF;
    IF left(s, 1) = 'S' THEN sign := 'S'; s := substr(s, 2); END IF;
    IF left(s, 1) = '$' THEN
        dollar := true; s := substr(s, 2);
    ELSIF left(s, 1) = 'L' THEN
        currency_at := 'L'; s := substr(s, 2);
    END IF;
    IF right(s, 2) = 'MI' THEN
        IF sign <> '' THEN RAISE EXCEPTION 'ORA-01481: invalid number format model'; END IF;
        sign := 'MI'; s := left(s, -2);
    ELSIF right(s, 2) = 'PR' THEN
        IF sign <> '' THEN RAISE EXCEPTION 'ORA-01481: invalid number format model'; END IF;
        sign := 'PR'; s := left(s, -2);
    ELSIF right(s, 1) = 'S' THEN
        IF sign <> '' THEN RAISE EXCEPTION 'ORA-01481: invalid number format model'; END IF;
        sign := 'TS'; s := left(s, -1);
    END IF;
    IF right(s, 1) = 'L' AND currency_at = '' AND NOT dollar THEN
        currency_at := 'T'; s := left(s, -1);
    END IF;
    FOR k IN 1 .. length(s) LOOP
        c := substr(s, k, 1);
        IF c IN ('9', '0') THEN
            IF after_decimal THEN
                IF c = '0' THEN last_frac_zero := frac_positions; END IF;
                frac_positions := frac_positions + 1;
            ELSE
                IF c = '0' AND first_zero < 0 THEN first_zero := int_positions; END IF;
                int_positions := int_positions + 1;
            END IF;
        ELSIF c IN ('D', '.') THEN
            IF after_decimal THEN RAISE EXCEPTION 'ORA-01481: invalid number format model'; END IF;
            after_decimal := true;
        ELSIF c IN ('G', ',') THEN
            IF after_decimal THEN RAISE EXCEPTION 'ORA-01481: invalid number format model'; END IF;
        ELSE
            RAISE EXCEPTION 'ORA-01481: invalid number format model';
        END IF;
    END LOOP;
    body := s;
    IF int_positions + frac_positions = 0 AND NOT after_decimal THEN
        RAISE EXCEPTION 'ORA-01481: invalid number format model';
    END IF;
    width := length(body) + CASE WHEN dollar THEN 1 ELSE 0 END + CASE WHEN sign = 'PR' THEN 2 ELSE 1 END;

    -- the digits of |x| rounded half away from zero to the format's decimals
    rounded := round(x, frac_positions);
    negative := rounded < 0;
    t := abs(rounded)::text;
    IF strpos(t, '.') > 0 THEN
        int_digits := split_part(t, '.', 1);
        frac_digits := split_part(t, '.', 2);
    ELSE
        int_digits := t;
        frac_digits := '';
    END IF;
    frac_digits := rpad(frac_digits, frac_positions, '0');
    int_digits := ltrim(int_digits, '0');
    IF length(int_digits) > int_positions THEN
        RETURN repeat('#', width);
    END IF;

    -- in fill mode trailing zeros of '9' fraction positions go away
    frac_shown := frac_positions;
    IF fill THEN
        WHILE frac_shown > last_frac_zero + 1 AND substr(frac_digits, frac_shown, 1) = '0' LOOP
            frac_shown := frac_shown - 1;
        END LOOP;
    END IF;
    -- integer positions print from the first significant digit or the format's first '0'
    digit_count := length(int_digits);
    first_printed := int_positions - digit_count;
    IF first_zero >= 0 AND first_zero < first_printed THEN
        first_printed := first_zero;
    END IF;
    IF first_printed >= int_positions AND frac_shown = 0 AND int_positions > 0 THEN
        first_printed := int_positions - 1;  -- a lone zero rather than nothing
    END IF;
    after_decimal := false;
    FOR k IN 1 .. length(body) LOOP
        c := substr(body, k, 1);
        IF c IN ('9', '0') THEN
            IF NOT after_decimal THEN
                IF int_index < first_printed THEN
                    out_body := out_body || ' ';
                ELSE
                    from_right := int_positions - 1 - int_index;
                    out_body := out_body || CASE WHEN from_right < digit_count
                        THEN substr(int_digits, digit_count - from_right, 1) ELSE '0' END;
                END IF;
                int_index := int_index + 1;
            ELSE
                IF frac_index < frac_shown THEN
                    out_body := out_body || substr(frac_digits, frac_index + 1, 1);
                END IF;
                frac_index := frac_index + 1;
            END IF;
        ELSIF c IN ('G', ',') THEN
            out_body := out_body || CASE WHEN int_index <= first_printed THEN ' '
                                         WHEN c = 'G' THEN group_char ELSE ',' END;
        ELSE
            out_body := out_body || CASE WHEN c = 'D' THEN decimal_char ELSE '.' END;
            after_decimal := true;
        END IF;
    END LOOP;
    IF fill THEN
        out_body := rtrim(out_body, ' ');
    END IF;
    num := ltrim(out_body, ' ');
    lead := repeat(' ', length(out_body) - length(num));
    IF dollar THEN
        num := '$' || num;
    END IF;
    IF currency_at <> '' THEN
        -- the L element takes ten characters: the symbol, and blanks before it unless FM
        pad := CASE WHEN fill THEN '' ELSE repeat(' ', greatest(0, 10 - length(currency))) END;
        lead := lead || pad;
        num := CASE WHEN currency_at = 'L' THEN currency || num ELSE num || currency END;
    END IF;
    result := CASE sign
        WHEN '' THEN lead || CASE WHEN negative THEN '-' ELSE ' ' END || num
        WHEN 'S' THEN lead || CASE WHEN negative THEN '-' ELSE '+' END || num
        WHEN 'TS' THEN lead || num || CASE WHEN negative THEN '-' ELSE '+' END
        WHEN 'MI' THEN lead || num || CASE WHEN negative THEN '-' ELSE ' ' END
        ELSE lead || CASE WHEN negative THEN '<' ELSE ' ' END || num || CASE WHEN negative THEN '>' ELSE ' ' END
    END;
    IF fill THEN
        result := btrim(result, ' ');
    END IF;
    RETURN result;
END
$$;

-- TO_NUMBER with a format: the characters the format allows, then Oracle's number.
CREATE OR REPLACE FUNCTION vorta_ora.ora_read_number(input text, fmt text, decimal_char text, group_char text,
                                                     currency text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    f text := upper(fmt);
    s text := btrim(input, E' \t');
    sign text := '';
    dollar boolean := false;
    currency_at text := '';
    negative boolean := false;
    has_g boolean;
    has_comma boolean;
    decimal_mark text;
    clean text := '';
    int_positions int := 0;
    frac_positions int := 0;
    int_digits int := 0;
    frac_digits int := 0;
    after_decimal boolean := false;
    c text;
    k int;
BEGIN
    IF f IN ('TM', 'TM9', 'FMTM', 'FMTM9') THEN
        s := replace(s, decimal_char, '.');
        IF btrim(input, E' \t\n\r') !~ ('^[+-]?([0-9]+(\' || decimal_char || '[0-9]*)?|\' || decimal_char
                                        || '[0-9]+)([eE][+-]?[0-9]{1,4})?$') THEN
            RAISE EXCEPTION 'ORA-01722: invalid number';
        END IF;
        RETURN s::numeric;
    END IF;
    -- the format's shape, as ora_format_number reads it (it also refuses a bad one)
    PERFORM vorta_ora.ora_format_number(0, fmt, decimal_char, group_char, currency);
    IF left(f, 2) = 'FM' THEN f := substr(f, 3); END IF;
    IF left(f, 1) = 'S' THEN sign := 'S'; f := substr(f, 2); END IF;
    IF left(f, 1) = '$' THEN dollar := true; f := substr(f, 2);
    ELSIF left(f, 1) = 'L' THEN currency_at := 'L'; f := substr(f, 2); END IF;
    IF right(f, 2) = 'MI' THEN sign := 'MI'; f := left(f, -2);
    ELSIF right(f, 2) = 'PR' THEN sign := 'PR'; f := left(f, -2);
    ELSIF right(f, 1) = 'S' THEN sign := 'TS'; f := left(f, -1); END IF;
    IF right(f, 1) = 'L' AND currency_at = '' AND NOT dollar THEN currency_at := 'T'; f := left(f, -1); END IF;
    FOR k IN 1 .. length(f) LOOP
        c := substr(f, k, 1);
        IF c IN ('D', '.') THEN after_decimal := true;
        ELSIF c IN ('9', '0') THEN
            IF after_decimal THEN frac_positions := frac_positions + 1; ELSE int_positions := int_positions + 1; END IF;
        END IF;
    END LOOP;
    after_decimal := false;

    IF sign IN ('', 'S') AND left(s, 1) IN ('-', '+') THEN
        negative := left(s, 1) = '-'; s := substr(s, 2);
    ELSIF sign IN ('TS', 'MI') AND right(s, 1) IN ('-', '+') THEN
        negative := right(s, 1) = '-'; s := left(s, -1);
    ELSIF sign = 'PR' AND length(s) >= 2 AND left(s, 1) = '<' AND right(s, 1) = '>' THEN
        negative := true; s := substr(s, 2, length(s) - 2);
    END IF;
    IF dollar AND left(s, 1) = '$' THEN s := substr(s, 2); END IF;
    IF currency_at = 'L' AND left(s, length(currency)) = currency THEN s := substr(s, length(currency) + 1); END IF;
    IF currency_at = 'T' AND right(s, length(currency)) = currency THEN s := left(s, -length(currency)); END IF;
    s := btrim(s, E' \t');
    has_g := strpos(f, 'G') > 0;
    has_comma := strpos(f, ',') > 0;
    decimal_mark := CASE WHEN strpos(f, '.') > 0 THEN '.' ELSE decimal_char END;
    FOR k IN 1 .. length(s) LOOP
        c := substr(s, k, 1);
        IF c ~ '[0-9]' THEN
            clean := clean || c;
            IF after_decimal THEN frac_digits := frac_digits + 1; ELSE int_digits := int_digits + 1; END IF;
        ELSIF c = decimal_mark AND NOT after_decimal THEN
            clean := clean || '.';
            after_decimal := true;
        ELSIF ((has_g AND c = group_char) OR (has_comma AND c = ',')) AND NOT after_decimal THEN
            CONTINUE;
        ELSE
            RAISE EXCEPTION 'ORA-01722: invalid number';
        END IF;
    END LOOP;
    IF int_digits > int_positions OR frac_digits > frac_positions OR int_digits + frac_digits = 0 THEN
        RAISE EXCEPTION 'ORA-01722: invalid number';
    END IF;
    RETURN CASE WHEN negative THEN -clean::numeric ELSE clean::numeric END;
END
$$;
