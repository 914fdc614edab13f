-- Format models: dates (TO_CHAR and TO_DATE elements, FM and FX, TH and SP, names in each date
-- language) and numbers (9 0 G D , . B V EEEE S MI PR FM TM $ L RN X). PostgreSQL's own to_char is used only where it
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
            txt text,       -- the literal's text; after an element in digits, its suffix as written
                            -- (TH, SP, SPTH or THSP; '' for none)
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
    suffix text;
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
            '^(Y,YYY|SSSSS|MONTH|YYYY|RRRR|HH24|HH12|A\.M\.|P\.M\.|DAY|DDD|MON|YYY|AM|PM|DD|DY|MM|MI|SS|YY|RR|HH|FM|FX|WW|IW|RM|D|Y|Q|W|J)');
        IF name IS NULL THEN
            RAISE EXCEPTION 'ORA-01821: date format not recognized';
        END IF;
        el := CASE name WHEN 'PM' THEN 'AM' WHEN 'P.M.' THEN 'A.M.' WHEN 'HH' THEN 'HH12' ELSE name END;
        -- an element in digits may be followed by TH, SP, SPTH or THSP
        suffix := '';
        IF el IN ('DD', 'D', 'DDD', 'MM', 'YYYY', 'YYY', 'YY', 'Y', 'RR', 'RRRR', 'HH12', 'HH24', 'MI', 'SS', 'SSSSS',
                  'Q', 'WW', 'W', 'IW', 'J') THEN
            suffix := substr(fmt, i + length(name), 4);
            suffix := CASE WHEN upper(suffix) IN ('SPTH', 'THSP') THEN suffix
                           WHEN upper(left(suffix, 2)) IN ('SP', 'TH') THEN left(suffix, 2) ELSE '' END;
        END IF;
        -- words take the case of the element and its suffix together
        written := substr(fmt, i, length(name) + length(suffix));
        IF el = 'FM' THEN
            fill := NOT fill;
        ELSIF el = 'FX' THEN
            exact := NOT exact;
        ELSE
            elements := elements || ROW(el,
                CASE WHEN left(written, 1) ~ '[a-z]' THEN 0
                     WHEN length(written) > 1 AND substr(written, 2, 1) ~ '[a-z]' THEN 1 ELSE 2 END,
                fill, false, suffix, exact)::vorta_ora.ora_date_element;
        END IF;
        i := i + length(written);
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

-- A whole number of at least zero in English words, in capitals: 'TWO THOUSAND TWENTY-FOUR'.
CREATE OR REPLACE FUNCTION vorta_ora.ora_number_words(v bigint) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    small text[] := ARRAY['ONE', 'TWO', 'THREE', 'FOUR', 'FIVE', 'SIX', 'SEVEN', 'EIGHT', 'NINE', 'TEN', 'ELEVEN',
                          'TWELVE', 'THIRTEEN', 'FOURTEEN', 'FIFTEEN', 'SIXTEEN', 'SEVENTEEN', 'EIGHTEEN', 'NINETEEN'];
    tens text[] := ARRAY['', 'TWENTY', 'THIRTY', 'FORTY', 'FIFTY', 'SIXTY', 'SEVENTY', 'EIGHTY', 'NINETY'];
    words text := '';
    grp int;
    part text;
    k int;
BEGIN
    IF v = 0 THEN
        RETURN 'ZERO';
    END IF;
    FOR k IN 0 .. 2 LOOP
        grp := (v / (CASE k WHEN 0 THEN 1000000 WHEN 1 THEN 1000 ELSE 1 END) % 1000)::int;
        CONTINUE WHEN grp = 0;
        part := '';
        IF grp >= 100 THEN
            part := small[grp / 100] || ' HUNDRED' || CASE WHEN grp % 100 > 0 THEN ' ' ELSE '' END;
            grp := grp % 100;
        END IF;
        IF grp >= 20 THEN
            part := part || tens[grp / 10] || CASE WHEN grp % 10 > 0 THEN '-' || small[grp % 10] ELSE '' END;
        ELSIF grp > 0 THEN
            part := part || small[grp];
        END IF;
        words := words || CASE WHEN words = '' THEN '' ELSE ' ' END || part
                 || CASE k WHEN 0 THEN ' MILLION' WHEN 1 THEN ' THOUSAND' ELSE '' END;
    END LOOP;
    RETURN words;
END
$$;

-- The ordinal in words: the last word becomes its ordinal ('TWENTY-FOURTH', 'ONE HUNDREDTH').
CREATE OR REPLACE FUNCTION vorta_ora.ora_ordinal_words(v bigint) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE substring(w FROM '[A-Z]+$')
        WHEN 'ONE' THEN left(w, -3) || 'FIRST' WHEN 'TWO' THEN left(w, -3) || 'SECOND'
        WHEN 'THREE' THEN left(w, -5) || 'THIRD' WHEN 'FIVE' THEN left(w, -4) || 'FIFTH'
        WHEN 'EIGHT' THEN w || 'H' WHEN 'NINE' THEN left(w, -4) || 'NINTH'
        WHEN 'TWELVE' THEN left(w, -6) || 'TWELFTH'
        ELSE CASE WHEN right(w, 1) = 'Y' THEN left(w, -1) || 'IETH' ELSE w || 'TH' END
    END
    FROM (SELECT vorta_ora.ora_number_words(v) AS w) words
$$;

-- A number element with a suffix: the ordinal after the digits (zero-padded to `width` unless
-- FM) in the case of the suffix's first letter, or the number or its ordinal in words in the
-- element's case (0 small letters, 1 initial capitals, 2 capitals).
CREATE OR REPLACE FUNCTION vorta_ora.ora_date_suffixed(v bigint, width int, fill boolean, letter_case int, suffix text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    words text;
    th text;
BEGIN
    IF upper(suffix) = 'TH' THEN
        th := CASE WHEN v % 100 BETWEEN 11 AND 13 THEN 'th' WHEN v % 10 = 1 THEN 'st' WHEN v % 10 = 2 THEN 'nd'
                   WHEN v % 10 = 3 THEN 'rd' ELSE 'th' END;
        RETURN vorta_ora.ora_date_number(v, width, fill)
            || CASE WHEN left(suffix, 1) = 't' THEN th ELSE upper(th) END;
    END IF;
    words := CASE WHEN upper(suffix) = 'SP' THEN vorta_ora.ora_number_words(v) ELSE vorta_ora.ora_ordinal_words(v) END;
    RETURN CASE letter_case WHEN 0 THEN lower(words) WHEN 1 THEN initcap(words) ELSE words END;
END
$$;

-- TO_CHAR of a date with a parsed format model, names in language lang ('P', 'S', 'E'); NULL
-- elements: the format is one of digits that to_char writes exactly as Oracle does.
CREATE OR REPLACE FUNCTION vorta_ora.ora_format_date_parsed(d timestamp, elements vorta_ora.ora_date_element[],
                                                            fmt text, lang text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    e vorta_ora.ora_date_element;
    result_text text := '';
    y int;
    v bigint;
    width int;
    roman text;
BEGIN
    IF d IS NULL OR fmt IS NULL OR lang IS NULL THEN
        RETURN NULL;
    END IF;
    IF elements IS NULL THEN
        RETURN to_char(d, fmt);
    END IF;
    y := extract(year FROM d)::int;
    FOREACH e IN ARRAY elements LOOP
        -- elements in digits set v and width; the others write themselves
        CASE e.el
        WHEN 'TEXT' THEN result_text := result_text || e.txt; CONTINUE;
        WHEN 'DD' THEN v := extract(day FROM d); width := 2;
        WHEN 'D' THEN v := extract(dow FROM d) + 1; width := 1;
        WHEN 'DDD' THEN v := extract(doy FROM d); width := 3;
        WHEN 'DY' THEN
            result_text := result_text || vorta_ora.ora_date_name(lang, 'DY', extract(dow FROM d)::int + 1,
                                                                  e.letter_case, e.fill);
            CONTINUE;
        WHEN 'DAY' THEN
            result_text := result_text || vorta_ora.ora_date_name(lang, 'DAY', extract(dow FROM d)::int + 1,
                                                                  e.letter_case, e.fill);
            CONTINUE;
        WHEN 'MM' THEN v := extract(month FROM d); width := 2;
        WHEN 'MON' THEN
            result_text := result_text || vorta_ora.ora_date_name(lang, 'MON', extract(month FROM d)::int,
                                                                  e.letter_case, e.fill);
            CONTINUE;
        WHEN 'MONTH' THEN
            result_text := result_text || vorta_ora.ora_date_name(lang, 'M', extract(month FROM d)::int,
                                                                  e.letter_case, e.fill);
            CONTINUE;
        WHEN 'RM' THEN
            roman := (ARRAY['I', 'II', 'III', 'IV', 'V', 'VI', 'VII', 'VIII', 'IX', 'X', 'XI', 'XII'])[extract(month FROM d)::int];
            IF e.letter_case = 0 THEN roman := lower(roman); END IF;
            result_text := result_text || CASE WHEN e.fill THEN roman ELSE rpad(roman, 4) END;
            CONTINUE;
        WHEN 'YYYY', 'RRRR' THEN v := y; width := 4;
        WHEN 'Y,YYY' THEN
            result_text := result_text || vorta_ora.ora_date_number(y / 1000, 1, e.fill) || ','
                           || lpad((y % 1000)::text, 3, '0');
            CONTINUE;
        WHEN 'YYY' THEN v := y % 1000; width := 3;
        WHEN 'YY', 'RR' THEN v := y % 100; width := 2;
        WHEN 'Y' THEN v := y % 10; width := 1;
        WHEN 'HH12' THEN
            v := CASE WHEN extract(hour FROM d)::int % 12 = 0 THEN 12 ELSE extract(hour FROM d)::int % 12 END;
            width := 2;
        WHEN 'HH24' THEN v := extract(hour FROM d); width := 2;
        WHEN 'MI' THEN v := extract(minute FROM d); width := 2;
        WHEN 'SS' THEN v := floor(extract(second FROM d)); width := 2;
        WHEN 'SSSSS' THEN v := floor(extract(epoch FROM d - date_trunc('day', d))); width := 5;
        WHEN 'AM' THEN
            result_text := result_text || CASE WHEN extract(hour FROM d) < 12
                THEN (CASE WHEN e.letter_case = 0 THEN 'am' ELSE 'AM' END)
                ELSE (CASE WHEN e.letter_case = 0 THEN 'pm' ELSE 'PM' END) END;
            CONTINUE;
        WHEN 'A.M.' THEN
            result_text := result_text || CASE WHEN extract(hour FROM d) < 12
                THEN (CASE WHEN e.letter_case = 0 THEN 'a.m.' ELSE 'A.M.' END)
                ELSE (CASE WHEN e.letter_case = 0 THEN 'p.m.' ELSE 'P.M.' END) END;
            CONTINUE;
        WHEN 'Q' THEN v := extract(quarter FROM d); width := 1;
        WHEN 'WW' THEN v := (extract(doy FROM d)::bigint - 1) / 7 + 1; width := 2;
        WHEN 'W' THEN v := (extract(day FROM d)::bigint - 1) / 7 + 1; width := 1;
        WHEN 'IW' THEN v := extract(week FROM d); width := 2;
        WHEN 'J' THEN v := to_char(d, 'J')::bigint; width := 7;
        END CASE;
        result_text := result_text || CASE WHEN e.txt = '' THEN vorta_ora.ora_date_number(v, width, e.fill)
            ELSE vorta_ora.ora_date_suffixed(v, width, e.fill, e.letter_case, e.txt) END;
    END LOOP;
    RETURN result_text;
END
$$;

-- TO_CHAR of a date with a format model: parsed while the statement is planned when the format
-- is a constant (see ora_number_format).
CREATE OR REPLACE FUNCTION vorta_ora.ora_format_date(d timestamp, fmt text, lang text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_format_date_parsed(d,
        CASE WHEN fmt ~ '^(DD|MM|YYYY|HH24|MI|SS|[/:. -])*$' THEN NULL ELSE vorta_ora.ora_parse_date_format(fmt) END,
        fmt, lang)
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

-- TO_DATE: reads `input` with a format model (parsed already, or NULL to parse it here), names in
-- language lang ('P', 'S', 'E'). Fields the format leaves out default to the first day of the
-- current month of the current year, at midnight.
CREATE OR REPLACE FUNCTION vorta_ora.ora_read_date_parsed(input text, fmt text, parsed vorta_ora.ora_date_element[],
                                                          lang text) RETURNS timestamp
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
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
    IF input IS NULL OR fmt IS NULL OR lang IS NULL THEN
        RETURN NULL;
    END IF;
    d := vorta_ora.ora_read_date_digits(input, fmt);
    IF d IS NOT NULL THEN
        RETURN d;
    END IF;
    elements := coalesce(parsed, vorta_ora.ora_parse_date_format(fmt));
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
        IF e.el <> 'TEXT' AND e.txt <> '' THEN
            RAISE EXCEPTION 'ORA-01820: format code cannot appear in date input format';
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
        WHEN 'RM' THEN
            -- the longest Roman numeral of a month the input starts with, in any case
            word := substring(upper(substr(input, pos, 4)) FROM '^(VIII|XII|III|VII|XI|IV|VI|IX|II|I|V|X)');
            IF word IS NULL THEN
                RAISE EXCEPTION 'ORA-01843: not a valid month';
            END IF;
            month := array_position(ARRAY['I', 'II', 'III', 'IV', 'V', 'VI', 'VII', 'VIII', 'IX', 'X', 'XI', 'XII'], word);
            pos := pos + length(word);
        WHEN 'Q', 'WW', 'W', 'IW' THEN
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

CREATE OR REPLACE FUNCTION vorta_ora.ora_read_date(input text, fmt text, lang text) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_read_date_parsed(input, fmt, NULL, lang) $$;

-- ---- number format models -----------------------------------------------------------------

-- A parsed number format. Parsing is done once per statement for a format written as a constant:
-- the functions that take a format text are SQL functions the planner inlines, and the parse,
-- being IMMUTABLE, is then evaluated while the statement is planned.
DO $$
BEGIN
    -- created once; a type of other attributes (from another version of these scripts) is
    -- replaced, and the functions that take it are created again below
    IF to_regtype('vorta_ora.ora_number_format') IS NOT NULL AND (
        SELECT string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod), ', ' ORDER BY a.attnum)
        FROM pg_type t JOIN pg_attribute a ON a.attrelid = t.typrelid AND a.attnum > 0 AND NOT a.attisdropped
        WHERE t.oid = to_regtype('vorta_ora.ora_number_format'))
        <> 'kind text, body text, group_after integer[], group_kinds text, decimal_mark text, fill boolean, '
           'dollar boolean, currency_at text, sign text, blank_zero boolean, lower_case boolean, '
           'zero_padded boolean, int_positions integer, frac_positions integer, shift integer, first_zero integer, '
           'last_frac_zero integer, width integer, native_model text' THEN
        DROP TYPE vorta_ora.ora_number_format CASCADE;
    END IF;
    IF to_regtype('vorta_ora.ora_number_format') IS NULL THEN
        CREATE TYPE vorta_ora.ora_number_format AS (
            kind text,           -- 'F' digits (9 0 G D , . B V), 'E' EEEE, 'R' RN, 'X' hexadecimal, 'T' TM
            body text,           -- the digits and separators as written (upper case), V included
            group_after int[],   -- per group separator before the decimal character: the digit
                                 -- positions before it
            group_kinds text,    -- those separators: G or , each
            decimal_mark text,   -- D, . or '' for none
            fill boolean,        -- FM
            dollar boolean,      -- a leading $
            currency_at text,    -- L: '' none, 'L' leading, 'T' trailing
            sign text,           -- '' default, 'S' leading S, 'TS' trailing S, 'MI', 'PR'
            blank_zero boolean,  -- B: blanks for a zero integer part
            lower_case boolean,  -- rn, xx
            zero_padded boolean, -- 0X: hexadecimal digits padded with zeros
            int_positions int,   -- digit positions before the decimal character (after V too)
            frac_positions int,  -- after it
            shift int,           -- V: digits after V, the value is multiplied by 10^shift
            first_zero int,      -- index among integer positions of the first '0', -1 if none
            last_frac_zero int,  -- index among fraction positions of the last '0', -1 if none
            width int,           -- characters of the unfilled result, what '#' fills
            native_model text    -- the model for PostgreSQL's to_char where it writes exactly what
                                 -- Oracle writes (9 0 G D and FM only), else ''
        );
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_parse_number_format(fmt text) RETURNS vorta_ora.ora_number_format
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    s text := upper(fmt);
    written text := fmt;
    kind text := 'F';
    body text := '';
    group_after int[] := '{}';
    group_kinds text := '';
    decimal_mark text := '';
    fill boolean := false;
    dollar boolean := false;
    currency_at text := '';
    sign text := '';
    blank_zero boolean := false;
    int_positions int := 0;
    frac_positions int := 0;
    shift int := 0;
    first_zero int := -1;
    last_frac_zero int := -1;
    after_v boolean := false;
    printed int := 0;
    zeros int;
    c text;
    k int;
BEGIN
    IF s IN ('TM', 'TM9', 'FMTM', 'FMTM9') THEN
        RETURN ROW('T', '', '{}'::int[], '', '', false, false, '', '', false, false, false, 0, 0, 0, -1, -1, 0, '')::vorta_ora.ora_number_format;
    END IF;
    IF left(s, 2) = 'FM' THEN
        fill := true; s := substr(s, 3); written := substr(written, 3);
    END IF;
    -- RN and X stand alone (X after zeros that pad it)
    IF s = 'RN' THEN
        RETURN ROW('R', '', '{}'::int[], '', '', fill, false, '', '', false, left(written, 1) = 'r', false, 0, 0, 0, -1, -1, 15, '')::vorta_ora.ora_number_format;
    END IF;
    IF strpos(s, 'X') > 0 THEN
        IF s !~ '^0*X+$' THEN
            RAISE EXCEPTION 'ORA-01481: invalid number format model';
        END IF;
        zeros := length(s) - length(ltrim(s, '0'));
        RETURN ROW('X', '', '{}'::int[], '', '', fill, false, '', '', false, substr(written, zeros + 1, 1) = 'x', zeros > 0,
                   length(s), 0, 0, -1, -1, length(s) + 1, '')::vorta_ora.ora_number_format;
    END IF;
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
    IF right(s, 4) = 'EEEE' THEN
        kind := 'E'; s := left(s, -4);
    END IF;
    FOR k IN 1 .. length(s) LOOP
        c := substr(s, k, 1);
        IF c IN ('9', '0') THEN
            IF decimal_mark <> '' THEN
                IF c = '0' THEN last_frac_zero := frac_positions; END IF;
                frac_positions := frac_positions + 1;
            ELSE
                IF c = '0' AND first_zero < 0 THEN first_zero := int_positions; END IF;
                int_positions := int_positions + 1;
                IF after_v THEN shift := shift + 1; END IF;
            END IF;
        ELSIF c IN ('D', '.') THEN
            IF decimal_mark <> '' OR after_v THEN RAISE EXCEPTION 'ORA-01481: invalid number format model'; END IF;
            decimal_mark := c;
        ELSIF c IN ('G', ',') THEN
            IF decimal_mark <> '' OR kind = 'E' THEN RAISE EXCEPTION 'ORA-01481: invalid number format model'; END IF;
            group_after := group_after || int_positions;
            group_kinds := group_kinds || c;
        ELSIF c = 'B' THEN
            IF blank_zero THEN RAISE EXCEPTION 'ORA-01481: invalid number format model'; END IF;
            blank_zero := true;
            CONTINUE;
        ELSIF c = 'V' THEN
            IF after_v OR decimal_mark <> '' OR kind = 'E' THEN
                RAISE EXCEPTION 'ORA-01481: invalid number format model';
            END IF;
            after_v := true;
            body := body || c;
            CONTINUE;
        ELSE
            RAISE EXCEPTION 'ORA-01481: invalid number format model';
        END IF;
        body := body || c;
        printed := printed + 1;
    END LOOP;
    IF int_positions + frac_positions = 0 AND (decimal_mark = '' OR kind = 'E') THEN
        RAISE EXCEPTION 'ORA-01481: invalid number format model';
    END IF;
    RETURN ROW(kind, body, group_after, group_kinds, decimal_mark, fill, dollar, currency_at, sign, blank_zero, false,
               false, int_positions, frac_positions, shift, first_zero, last_frac_zero,
               printed + CASE WHEN dollar THEN 1 ELSE 0 END + CASE WHEN sign = 'PR' THEN 2 ELSE 1 END,
               -- digits with G and D (and a fraction when there is a D) are what to_char writes as
               -- Oracle does, the separators as '.' and ',' (tests/pg compares the two ways)
               CASE WHEN kind = 'F' AND body ~ '^[90G]*[90](D[90]+)?$' AND NOT dollar AND currency_at = '' AND sign = ''
                         AND NOT blank_zero
                    THEN CASE WHEN fill THEN 'FM' ELSE '' END || translate(body, 'GD', ',.') ELSE '' END)
           ::vorta_ora.ora_number_format;
END
$$;

-- RN: 1 to 3999 in Roman numerals, right-aligned in 15 characters unless FM.
CREATE OR REPLACE FUNCTION vorta_ora.ora_roman_text(x numeric, f vorta_ora.ora_number_format) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    v int;
    r text := '';
BEGIN
    IF round(x) < 1 OR round(x) > 3999 THEN
        RETURN repeat('#', f.width);
    END IF;
    v := round(x)::int;
    r := repeat('M', v / 1000)
        || (ARRAY['', 'C', 'CC', 'CCC', 'CD', 'D', 'DC', 'DCC', 'DCCC', 'CM'])[v / 100 % 10 + 1]
        || (ARRAY['', 'X', 'XX', 'XXX', 'XL', 'L', 'LX', 'LXX', 'LXXX', 'XC'])[v / 10 % 10 + 1]
        || (ARRAY['', 'I', 'II', 'III', 'IV', 'V', 'VI', 'VII', 'VIII', 'IX'])[v % 10 + 1];
    IF f.lower_case THEN r := lower(r); END IF;
    RETURN CASE WHEN f.fill THEN r ELSE lpad(r, f.width) END;
END
$$;

-- X: the hexadecimal digits of a whole number of at least zero (rounded), one blank before them
-- unless FM, padded with zeros after 0.
CREATE OR REPLACE FUNCTION vorta_ora.ora_hex_text(x numeric, f vorta_ora.ora_number_format) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    v numeric := round(x);
    digits text := '';
BEGIN
    IF v < 0 THEN
        RETURN repeat('#', f.width);
    END IF;
    LOOP
        digits := substr('0123456789ABCDEF', (v % 16)::int + 1, 1) || digits;
        IF length(digits) > f.int_positions THEN
            RETURN repeat('#', f.width);
        END IF;
        v := div(v, 16);
        EXIT WHEN v = 0;
    END LOOP;
    IF f.lower_case THEN digits := lower(digits); END IF;
    IF f.zero_padded THEN digits := lpad(digits, f.int_positions, '0'); END IF;
    RETURN CASE WHEN f.fill THEN digits ELSE ' ' || digits END;
END
$$;

-- TO_CHAR of a number with a parsed format model, the NLS decimal and group characters and
-- currency.
CREATE OR REPLACE FUNCTION vorta_ora.ora_format_number_parsed(x numeric, f vorta_ora.ora_number_format,
                                                              decimal_char text, group_char text, currency text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    rounded numeric;
    t text;
    int_digits text;
    frac_digits text;
    negative boolean;
    frac_shown int;
    first_printed int;
    all_blank boolean := false;
    out_body text := '';
    lead text;
    num text;
    pad text;
    result text;
    exponent int;
    k int;
BEGIN
    CASE f.kind
    WHEN 'T' THEN RETURN vorta_ora.ora_num_text(x, decimal_char);
    WHEN 'R' THEN RETURN vorta_ora.ora_roman_text(x, f);
    WHEN 'X' THEN RETURN vorta_ora.ora_hex_text(x, f);
    WHEN 'E' THEN
        -- one digit, the fraction the format has, and the exponent of ten with at least two
        -- digits; the integer positions are blanks before the sign
        t := trim_scale(abs(x))::text;
        exponent := CASE WHEN x = 0 THEN 0
                         WHEN abs(x) >= 1 THEN strpos(t || '.', '.') - 2
                         ELSE -1 - length(substring(t FROM '^0\.(0*)')) END;
        -- the digits with the decimal point after the first, rounded to the format's fraction
        t := ltrim(replace(t, '.', ''), '0');
        rounded := round((coalesce(nullif(left(t, 1), ''), '0') || '.' || substr(t, 2) || '0')::numeric, f.frac_positions);
        IF rounded >= 10 THEN
            exponent := exponent + 1;
            rounded := round(rounded / 10, f.frac_positions);
        END IF;
        negative := x < 0 AND rounded <> 0;
        t := to_char(rounded, 'FM0.' || repeat('0', f.frac_positions));
        num := left(t, 1)
            || CASE f.decimal_mark WHEN 'D' THEN decimal_char WHEN '.' THEN '.' ELSE '' END
            || substr(t, 3)
            || 'E' || CASE WHEN exponent < 0 THEN '-' ELSE '+' END
            || CASE WHEN abs(exponent) < 10 THEN '0' ELSE '' END || abs(exponent)::text;
        lead := repeat(' ', f.int_positions);
    ELSE
        -- the digits of |x| x 10^shift rounded half away from zero to the format's decimals
        rounded := round(CASE WHEN f.shift = 0 THEN x ELSE x * power(10::numeric, f.shift) END, f.frac_positions);
        IF f.native_model <> '' THEN
            IF trunc(rounded) <> 0 AND length(trunc(abs(rounded))::text) > f.int_positions THEN
                RETURN repeat('#', f.width);
            END IF;
            RETURN translate(to_char(rounded, f.native_model), '.,', decimal_char || group_char);
        END IF;
        negative := rounded < 0;
        t := abs(rounded)::text;
        IF strpos(t, '.') > 0 THEN
            int_digits := split_part(t, '.', 1);
            frac_digits := split_part(t, '.', 2);
        ELSE
            int_digits := t;
            frac_digits := '';
        END IF;
        frac_digits := rpad(frac_digits, f.frac_positions, '0');
        int_digits := ltrim(int_digits, '0');
        IF length(int_digits) > f.int_positions THEN
            RETURN repeat('#', f.width);
        END IF;

        -- in fill mode trailing zeros of '9' fraction positions go away
        frac_shown := CASE WHEN f.fill THEN greatest(f.last_frac_zero + 1, length(rtrim(frac_digits, '0')))
                           ELSE f.frac_positions END;
        -- integer positions print from the first significant digit or the format's first '0';
        -- under B a zero integer part is all blanks, and a zero is blank altogether
        first_printed := f.int_positions - length(int_digits);
        IF NOT f.blank_zero THEN
            IF f.first_zero >= 0 AND f.first_zero < first_printed THEN
                first_printed := f.first_zero;
            END IF;
            IF first_printed >= f.int_positions AND frac_shown = 0 AND f.int_positions > 0 THEN
                first_printed := f.int_positions - 1;  -- a lone zero rather than nothing
            END IF;
        END IF;
        all_blank := f.blank_zero AND rounded = 0;
        out_body := repeat(' ', first_printed) || substr(lpad(int_digits, f.int_positions, '0'), first_printed + 1);
        -- the group separators, from the right so that the places before them stay put
        FOR k IN REVERSE coalesce(cardinality(f.group_after), 0) .. 1 LOOP
            out_body := left(out_body, f.group_after[k])
                || CASE WHEN f.group_after[k] <= first_printed THEN ' '
                        WHEN substr(f.group_kinds, k, 1) = 'G' THEN group_char ELSE ',' END
                || substr(out_body, f.group_after[k] + 1);
        END LOOP;
        IF f.decimal_mark <> '' THEN
            out_body := out_body || CASE WHEN all_blank THEN ' ' WHEN f.decimal_mark = 'D' THEN decimal_char ELSE '.' END
                || CASE WHEN all_blank THEN repeat(' ', frac_shown) ELSE left(frac_digits, frac_shown) END;
        END IF;
        IF f.fill THEN
            out_body := rtrim(out_body, ' ');
        END IF;
        num := ltrim(out_body, ' ');
        lead := repeat(' ', length(out_body) - length(num));
        IF num = '' THEN
            -- B of a zero: blanks as wide as the result, nothing under FM
            RETURN CASE WHEN f.fill THEN '' ELSE lead || ' ' END;
        END IF;
    END CASE;

    IF f.dollar THEN
        num := '$' || num;
    END IF;
    IF f.currency_at <> '' THEN
        -- the L element takes ten characters: the symbol, and blanks before it unless FM
        pad := CASE WHEN f.fill THEN '' ELSE repeat(' ', greatest(0, 10 - length(currency))) END;
        lead := lead || pad;
        num := CASE WHEN f.currency_at = 'L' THEN currency || num ELSE num || currency END;
    END IF;
    result := CASE f.sign
        WHEN '' THEN lead || CASE WHEN negative THEN '-' ELSE ' ' END || num
        WHEN 'S' THEN lead || CASE WHEN negative THEN '-' ELSE '+' END || num
        WHEN 'TS' THEN lead || num || CASE WHEN negative THEN '-' ELSE '+' END
        WHEN 'MI' THEN lead || num || CASE WHEN negative THEN '-' ELSE ' ' END
        ELSE lead || CASE WHEN negative THEN '<' ELSE ' ' END || num || CASE WHEN negative THEN '>' ELSE ' ' END
    END;
    IF f.fill THEN
        result := btrim(result, ' ');
    END IF;
    RETURN result;
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_format_number(x numeric, fmt text, decimal_char text, group_char text,
                                                       currency text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_format_number_parsed(x, vorta_ora.ora_parse_number_format(fmt), decimal_char, group_char,
                                              currency)
$$;

-- TO_NUMBER with a parsed format: the characters the format allows, then Oracle's number.
CREATE OR REPLACE FUNCTION vorta_ora.ora_read_number_parsed(input text, f vorta_ora.ora_number_format,
                                                            decimal_char text, group_char text, currency text)
RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    s text := btrim(input, E' \t');
    negative boolean := false;
    decimal_mark text;
    clean text := '';
    exponent text := '';
    int_digits int := 0;
    frac_digits int := 0;
    after_decimal boolean := false;
    v numeric := 0;
    c text;
    k int;
BEGIN
    CASE f.kind
    WHEN 'T' THEN
        s := replace(s, decimal_char, '.');
        IF btrim(input, E' \t\n\r') !~ ('^[+-]?([0-9]+(\' || decimal_char || '[0-9]*)?|\' || decimal_char
                                        || '[0-9]+)([eE][+-]?[0-9]{1,4})?$') THEN
            RAISE EXCEPTION 'ORA-01722: invalid number';
        END IF;
        RETURN s::numeric;
    WHEN 'R' THEN
        RAISE EXCEPTION 'ORA-01481: invalid number format model';
    WHEN 'X' THEN
        IF s !~ '^[0-9A-Fa-f]+$' OR length(s) > f.int_positions THEN
            RAISE EXCEPTION 'ORA-01722: invalid number';
        END IF;
        FOR k IN 1 .. length(s) LOOP
            v := v * 16 + strpos('0123456789ABCDEF', upper(substr(s, k, 1))) - 1;
        END LOOP;
        RETURN v;
    ELSE
        NULL;
    END CASE;

    IF f.sign IN ('', 'S') AND left(s, 1) IN ('-', '+') THEN
        negative := left(s, 1) = '-'; s := substr(s, 2);
    ELSIF f.sign IN ('TS', 'MI') AND right(s, 1) IN ('-', '+') THEN
        negative := right(s, 1) = '-'; s := left(s, -1);
    ELSIF f.sign = 'PR' AND length(s) >= 2 AND left(s, 1) = '<' AND right(s, 1) = '>' THEN
        negative := true; s := substr(s, 2, length(s) - 2);
    END IF;
    IF f.dollar AND left(s, 1) = '$' THEN s := substr(s, 2); END IF;
    IF f.currency_at = 'L' AND left(s, length(currency)) = currency THEN s := substr(s, length(currency) + 1); END IF;
    IF f.currency_at = 'T' AND right(s, length(currency)) = currency THEN s := left(s, -length(currency)); END IF;
    s := btrim(s, E' \t');
    IF f.kind = 'E' THEN
        -- the mantissa, then E and the exponent of ten
        k := greatest(strpos(s, 'E'), strpos(s, 'e'));
        IF k = 0 THEN RAISE EXCEPTION 'ORA-01722: invalid number'; END IF;
        exponent := substr(s, k + 1);
        s := left(s, k - 1);
    END IF;
    decimal_mark := CASE WHEN f.decimal_mark = '.' THEN '.' ELSE decimal_char END;
    FOR k IN 1 .. length(s) LOOP
        c := substr(s, k, 1);
        IF c ~ '[0-9]' THEN
            clean := clean || c;
            IF after_decimal THEN frac_digits := frac_digits + 1; ELSE int_digits := int_digits + 1; END IF;
        ELSIF c = decimal_mark AND NOT after_decimal THEN
            clean := clean || '.';
            after_decimal := true;
        ELSIF ((strpos(f.group_kinds, 'G') > 0 AND c = group_char) OR (strpos(f.group_kinds, ',') > 0 AND c = ','))
              AND NOT after_decimal THEN
            CONTINUE;
        ELSE
            RAISE EXCEPTION 'ORA-01722: invalid number';
        END IF;
    END LOOP;
    IF int_digits + frac_digits = 0 THEN
        RAISE EXCEPTION 'ORA-01722: invalid number';
    END IF;
    IF f.kind = 'E' THEN
        IF exponent !~ '^[+-]?[0-9]+$' THEN RAISE EXCEPTION 'ORA-01722: invalid number'; END IF;
        clean := clean || 'e' || exponent;
    ELSIF int_digits > f.int_positions OR frac_digits > f.frac_positions THEN
        RAISE EXCEPTION 'ORA-01722: invalid number';
    END IF;
    v := CASE WHEN f.shift = 0 THEN clean::numeric ELSE trim_scale(clean::numeric / power(10::numeric, f.shift)) END;
    RETURN CASE WHEN negative THEN -v ELSE v END;
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_read_number(input text, fmt text, decimal_char text, group_char text,
                                                     currency text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_read_number_parsed(input, vorta_ora.ora_parse_number_format(fmt), decimal_char, group_char,
                                            currency)
$$;
