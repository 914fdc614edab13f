-- Conversions: ora_num, ora_date, ora_char and their typed forms, ||, storing into NUMBER(p,s)
-- and VARCHAR2(n)/CHAR(n) columns, TO_CHAR, TO_DATE and TO_NUMBER with their NLS parameters.
-- The format models themselves are in formats.sql.

-- ---- to NUMBER ----------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION vorta_ora.ora_num(x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT x $$;

-- Blanks around, an optional sign, digits with the session's decimal character, an optional
-- exponent; anything else is ORA-01722.
CREATE OR REPLACE FUNCTION vorta_ora.ora_num(x text) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE
        WHEN x IS NULL OR x = '' THEN NULL
        WHEN x ~ ('^[ \t\n\r]*[+-]?([0-9]+(\' || vorta_ora.ora_nls_decimal() || '[0-9]*)?|\'
                  || vorta_ora.ora_nls_decimal() || '[0-9]+)([eE][+-]?[0-9]{1,4})?[ \t\n\r]*$')
            THEN replace(x, vorta_ora.ora_nls_decimal(), '.')::numeric
        ELSE vorta_ora.ora_raise('ORA-01722: invalid number', x)::numeric
    END
$$;

-- A stored date is no number.
CREATE OR REPLACE FUNCTION vorta_ora.ora_num(x timestamp) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    RAISE EXCEPTION 'ORA-01722: invalid number';
END
$$;

-- ---- to DATE ------------------------------------------------------------------------------

-- 'YYYY-MM-DD', 'YYYY-MM-DD HH24:MI' or 'YYYY-MM-DD HH24:MI:SS' (a 'T' may stand for the blank)
-- holding a valid date of years 1 to 9999; NULL for any other text.
CREATE OR REPLACE FUNCTION vorta_ora.ora_canonical_date(x text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    y int; m int; d int; h int := 0; mi int := 0; s int := 0;
BEGIN
    IF x !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}([ T][0-9]{2}:[0-9]{2}(:[0-9]{2})?)?$' THEN
        RETURN NULL;
    END IF;
    y := substr(x, 1, 4)::int; m := substr(x, 6, 2)::int; d := substr(x, 9, 2)::int;
    IF length(x) > 10 THEN
        h := substr(x, 12, 2)::int; mi := substr(x, 15, 2)::int;
        IF length(x) = 19 THEN s := substr(x, 18, 2)::int; END IF;
    END IF;
    IF y < 1 OR m < 1 OR m > 12 OR d < 1 OR h > 23 OR mi > 59 OR s > 59
       OR d > extract(day FROM make_date(y, m, 1) + interval '1 month - 1 day') THEN
        RETURN NULL;
    END IF;
    RETURN make_timestamp(y, m, d, h, mi, s);
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_date(x timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT x $$;

-- Canonical date text, else text in the session's NLS_DATE_FORMAT.
CREATE OR REPLACE FUNCTION vorta_ora.ora_date(x text) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN x = '' THEN NULL
        ELSE coalesce(vorta_ora.ora_canonical_date(x),
                      vorta_ora.ora_read_date_digits(x, vorta_ora.ora_nls_date_format()),
                      vorta_ora.ora_read_date(x, vorta_ora.ora_nls_date_format(), vorta_ora.ora_nls_language()))
    END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_date(x numeric) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    RAISE EXCEPTION 'ORA-00932: inconsistent datatypes: expected DATE got NUMBER';
END
$$;

-- ---- to text ------------------------------------------------------------------------------

-- A NUMBER's text ("1,5", ",5", "-2").
CREATE OR REPLACE FUNCTION vorta_ora.ora_num_char(x numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_num_text(x, vorta_ora.ora_nls_decimal())
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_num_char(x text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_num_char(vorta_ora.ora_num(x))
$$;

-- A DATE's text under NLS_DATE_FORMAT.
CREATE OR REPLACE FUNCTION vorta_ora.ora_date_char(x timestamp) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_format_date(x, vorta_ora.ora_nls_date_format(), vorta_ora.ora_nls_language())
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_date_char(x text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_date_char(vorta_ora.ora_date(x))
$$;

-- The text of a value of any type: a number's or a date's text, any other text as it is (a
-- stored date's 19 characters are read as the date).
CREATE OR REPLACE FUNCTION vorta_ora.ora_char(x numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_num_char(x) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_char(x timestamp) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_date_char(x) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_char(x text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE
        WHEN length(x) = 19 AND x ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$'
             AND vorta_ora.ora_canonical_date(x) IS NOT NULL
            THEN vorta_ora.ora_date_char(vorta_ora.ora_canonical_date(x))
        ELSE nullif(x, '')
    END
$$;

-- ||: NULL counts as empty; the result is a VARCHAR2 of at most 4,000 bytes. Up to four parts it is
-- SQL that the planner writes into the statement, built-in operators it can evaluate as it goes
-- (a prefix join's index range among them); the parts are named once each, so that this holds
-- whatever they are, and the check names the joined text twice, so that it is taken in when the
-- parts are cheap (columns, literals, one level of nesting). The error's COST 1: it only ever
-- raises, and a planning cost of a call would keep every expression around it out of the
-- statement.
CREATE OR REPLACE FUNCTION vorta_ora.ora_concat_too_long(r text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE COST 1 AS $$
BEGIN
    RAISE EXCEPTION 'ORA-01489: result of string concatenation is too long';
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_concat_result(r text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN octet_length(r) > 4000 THEN vorta_ora.ora_concat_too_long(r) ELSE nullif(r, '') END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_concat(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_concat_result(coalesce(a, '') || coalesce(b, ''))
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_concat(a text, b text, c text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_concat_result(coalesce(a, '') || coalesce(b, '') || coalesce(c, ''))
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_concat(a text, b text, c text, d text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_concat_result(coalesce(a, '') || coalesce(b, '') || coalesce(c, '') || coalesce(d, ''))
$$;

-- More parts: PostgreSQL takes the forms above whenever the number of parts matches one.
CREATE OR REPLACE FUNCTION vorta_ora.ora_concat(VARIADIC parts text[]) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    r text := array_to_string(parts, '');
BEGIN
    IF octet_length(r) > 4000 THEN
        RAISE EXCEPTION 'ORA-01489: result of string concatenation is too long';
    END IF;
    RETURN nullif(r, '');
END
$$;

-- ---- storing into columns -----------------------------------------------------------------

-- x as a NUMBER(p,s) column keeps it: rounded half away from zero to s decimals, refused when it
-- then needs more than p - s integer digits.
CREATE OR REPLACE FUNCTION vorta_ora.ora_store_num(x numeric, p integer, s integer) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    r numeric := round(x, s);
BEGIN
    IF abs(r) >= power(10::numeric, p - s) THEN
        RAISE EXCEPTION 'ORA-01438: value larger than specified precision allowed for this column';
    END IF;
    RETURN CASE WHEN r = 0 THEN 0 WHEN s <= 0 THEN trim_scale(r) ELSE r END;
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_store_num(x text, p integer, s integer) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_store_num(vorta_ora.ora_num(x), p, s) $$;

-- s as a VARCHAR2(n) (fixed 0) or CHAR(n) (fixed 1) column keeps it: at most n characters, a
-- CHAR blank-padded to n.
CREATE OR REPLACE FUNCTION vorta_ora.ora_store_text(x text, n integer, fixed integer, column_name text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    chars int := length(x);
BEGIN
    IF x IS NULL OR x = '' THEN
        RETURN NULL;
    END IF;
    IF chars > n THEN
        RAISE EXCEPTION 'ORA-12899: value too large for column % (actual: %, maximum: %)', column_name, chars, n;
    END IF;
    IF fixed <> 0 AND chars < n THEN
        RETURN x || repeat(' ', n - chars);
    END IF;
    RETURN x;
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_store_text(x numeric, n integer, fixed integer, column_name text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_store_text(vorta_ora.ora_num_char(x), n, fixed, column_name)
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_store_text(x timestamp, n integer, fixed integer, column_name text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_store_text(vorta_ora.ora_date_char(x), n, fixed, column_name)
$$;

-- ---- NLS parameters of TO_CHAR, TO_DATE, TO_NUMBER ----------------------------------------

-- "NLS_DATE_LANGUAGE = Portuguese NLS_NUMERIC_CHARACTERS = ',.'" and the like -> {language code
-- ('P', 'S', 'E'), decimal character, group character, currency}, NULL where not given.
CREATE OR REPLACE FUNCTION vorta_ora.ora_nls_params(params text) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    result text[] := ARRAY[NULL, NULL, NULL, NULL]::text[];
    i int := 1;
    n int := length(params);
    b int;
    name text;
    value text;
    quote text;
    k int;
BEGIN
    LOOP
        WHILE i <= n AND substr(params, i, 1) IN (' ', E'\t', ',') LOOP i := i + 1; END LOOP;
        EXIT WHEN i > n;
        b := i;
        WHILE i <= n AND substr(params, i, 1) ~ '[A-Za-z0-9_]' LOOP i := i + 1; END LOOP;
        name := upper(substr(params, b, i - b));
        WHILE i <= n AND substr(params, i, 1) = ' ' LOOP i := i + 1; END LOOP;
        IF name = '' OR i > n OR substr(params, i, 1) <> '=' THEN
            RAISE EXCEPTION 'ORA-12702: invalid NLS parameter string used in SQL function';
        END IF;
        i := i + 1;
        WHILE i <= n AND substr(params, i, 1) = ' ' LOOP i := i + 1; END LOOP;
        IF i <= n AND substr(params, i, 1) IN ('''', '"') THEN
            quote := substr(params, i, 1);
            k := strpos(substr(params, i + 1), quote);
            IF k = 0 THEN
                RAISE EXCEPTION 'ORA-12702: invalid NLS parameter string used in SQL function';
            END IF;
            value := substr(params, i + 1, k - 1);
            i := i + k + 1;
        ELSE
            -- a bare value runs to the next parameter name or to the end
            k := i;
            WHILE k + 4 <= n AND NOT (substr(params, k, 1) = ' ' AND upper(substr(params, k + 1, 4)) = 'NLS_') LOOP
                k := k + 1;
            END LOOP;
            IF k + 4 > n THEN k := n + 1; END IF;
            value := btrim(substr(params, i, k - i), E' \t');
            i := k;
        END IF;
        IF name = 'NLS_DATE_LANGUAGE' THEN
            result[1] := vorta_ora.ora_language_code(value);
            IF result[1] IS NULL THEN
                RAISE EXCEPTION 'ORA-12702: invalid NLS parameter string used in SQL function';
            END IF;
        ELSIF name = 'NLS_NUMERIC_CHARACTERS' THEN
            IF length(value) <> 2 OR octet_length(value) <> 2 OR left(value, 1) = right(value, 1) THEN
                RAISE EXCEPTION 'ORA-12702: invalid NLS parameter string used in SQL function';
            END IF;
            result[2] := left(value, 1);
            result[3] := right(value, 1);
        ELSIF name = 'NLS_CURRENCY' THEN
            IF value = '' OR length(value) > 10 THEN
                RAISE EXCEPTION 'ORA-12702: invalid NLS parameter string used in SQL function';
            END IF;
            result[4] := value;
        ELSIF name NOT IN ('NLS_ISO_CURRENCY', 'NLS_CALENDAR') THEN
            RAISE EXCEPTION 'ORA-12702: invalid NLS parameter string used in SQL function';
        END IF;
    END LOOP;
    RETURN result;
END
$$;

-- ---- TO_CHAR ------------------------------------------------------------------------------

-- These are SQL functions for the planner to inline: a format model and NLS parameters written
-- as constants are then parsed while the statement is planned.
CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char_num(x numeric, fmt text, params text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT nullif(vorta_ora.ora_format_number(x, fmt,
                                              coalesce((vorta_ora.ora_nls_params(params))[2], vorta_ora.ora_nls_decimal()),
                                              coalesce((vorta_ora.ora_nls_params(params))[3], vorta_ora.ora_nls_group()),
                                              coalesce((vorta_ora.ora_nls_params(params))[4], vorta_ora.ora_nls_currency())),
                  '')
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char_num(x numeric, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT nullif(vorta_ora.ora_format_number(x, fmt, vorta_ora.ora_nls_decimal(), vorta_ora.ora_nls_group(),
                                              vorta_ora.ora_nls_currency()), '')
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char_num(x numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_num_char(x) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char_date(x timestamp, fmt text, params text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT nullif(vorta_ora.ora_format_date(x, fmt, coalesce((vorta_ora.ora_nls_params(params))[1],
                                                             vorta_ora.ora_nls_language())), '')
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char_date(x timestamp, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT nullif(vorta_ora.ora_format_date(x, fmt, vorta_ora.ora_nls_language()), '')
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char_date(x timestamp) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_date_char(x) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char_date(x text, fmt text, params text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_to_char_date(vorta_ora.ora_date(x), fmt, params) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char_date(x text, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_to_char_date(vorta_ora.ora_date(x), fmt) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char_date(x text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_date_char(vorta_ora.ora_date(x)) $$;

-- TO_CHAR of a value whose type the call does not tell: numbers and dates by their types; a text
-- holding canonical date text is a date, any other text a number.
CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char(x numeric, fmt text, params text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_to_char_num(x, fmt, params) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char(x numeric, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_to_char_num(x, fmt) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char(x numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_num_char(x) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char(x timestamp, fmt text, params text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_to_char_date(x, fmt, params) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char(x timestamp, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_to_char_date(x, fmt) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char(x timestamp) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_date_char(x) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char(x text, fmt text, params text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    d timestamp;
BEGIN
    IF x IS NULL OR x = '' OR fmt IS NULL THEN
        RETURN NULL;
    END IF;
    d := vorta_ora.ora_canonical_date(x);
    IF d IS NOT NULL THEN
        RETURN vorta_ora.ora_to_char_date(d, fmt, params);
    END IF;
    RETURN vorta_ora.ora_to_char_num(vorta_ora.ora_num(x), fmt, params);
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char(x text, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_to_char(x, fmt, NULL) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_char(x text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_char(x) $$;

-- ---- TO_DATE ------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_date(x text, fmt text, params text) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_read_date_parsed(nullif(x, ''), nullif(fmt, ''), vorta_ora.ora_parse_date_format(fmt),
                                          coalesce((vorta_ora.ora_nls_params(params))[1], vorta_ora.ora_nls_language()))
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_date(x text, fmt text) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_to_date(x, fmt, NULL) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_date(x text) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_date(x) $$;

-- A number is read through its text, as Oracle converts it.
CREATE OR REPLACE FUNCTION vorta_ora.ora_to_date(x numeric, fmt text, params text) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_to_date(vorta_ora.ora_num_char(x), fmt, params)
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_date(x numeric, fmt text) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_to_date(vorta_ora.ora_num_char(x), fmt, NULL) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_date(x numeric) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_read_date(vorta_ora.ora_num_char(x), vorta_ora.ora_nls_date_format(),
                                   vorta_ora.ora_nls_language())
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_date(x timestamp, fmt text, params text) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_to_date(vorta_ora.ora_date_char(x), fmt, params)
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_date(x timestamp, fmt text) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_to_date(vorta_ora.ora_date_char(x), fmt, NULL) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_date(x timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT x $$;

-- ---- TO_NUMBER ----------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_number(x text, fmt text, params text) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_read_number(nullif(x, ''), fmt,
                                     coalesce((vorta_ora.ora_nls_params(params))[2], vorta_ora.ora_nls_decimal()),
                                     coalesce((vorta_ora.ora_nls_params(params))[3], vorta_ora.ora_nls_group()),
                                     coalesce((vorta_ora.ora_nls_params(params))[4], vorta_ora.ora_nls_currency()))
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_number(x text, fmt text) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_to_number(x, fmt, NULL) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_number(x text) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_num(x) $$;

-- A number is already one, whatever the format says.
CREATE OR REPLACE FUNCTION vorta_ora.ora_to_number(x numeric, fmt text, params text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN fmt IS NULL THEN NULL ELSE x END $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_number(x numeric, fmt text) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT x $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_number(x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT x $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_to_number(x timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT vorta_ora.ora_num(x) $$;
