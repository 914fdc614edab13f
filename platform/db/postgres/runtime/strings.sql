-- String functions with Oracle's semantics, counting characters: SUBSTR, INSTR, LENGTH, UPPER,
-- LOWER, INITCAP, TRIM, LTRIM, RTRIM, LPAD, RPAD, REPLACE, CHR, ASCII, TRANSLATE; the bounds of
-- the texts a LIKE pattern can match; the CONNECT BY loop check. A VARCHAR2 result holds 4,000
-- bytes. Numbers given for texts are written as ora_num_char writes them (overloads.sql).

-- A whole-number argument as an integer (Oracle takes the whole part), held within int's range.
-- Strict functions only (least and greatest skip NULLs), so that the planner writes it into the
-- functions and statements that call it.
CREATE OR REPLACE FUNCTION vorta_ora.ora_int(x numeric) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT numeric_smaller(numeric_larger(trunc(x), -2000000000), 2000000000)::integer
$$;

-- The first `bytes` bytes of x, never cutting a character in two.
CREATE OR REPLACE FUNCTION vorta_ora.ora_cut_bytes(x text, bytes integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    b bytea;
    k int := bytes;
BEGIN
    IF octet_length(x) <= bytes THEN
        RETURN x;
    END IF;
    b := convert_to(x, 'UTF8');
    -- byte k (0-based) starts the first character left out: step back over continuation bytes
    WHILE k > 0 AND get_byte(b, k) BETWEEN 128 AND 191 LOOP
        k := k - 1;
    END LOOP;
    RETURN convert_from(substring(b FROM 1 FOR k), 'UTF8');
END
$$;

-- SUBSTR(s, position [, length]): position 0 is 1, a negative one counts from the end.
CREATE OR REPLACE FUNCTION vorta_ora.ora_substr(s text, pos numeric, len numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    n int := length(s);
    p int := vorta_ora.ora_int(pos);
    l int := vorta_ora.ora_int(len);
    start int;
BEGIN
    IF l < 1 THEN
        RETURN NULL;
    END IF;
    start := CASE WHEN p = 0 THEN 1 WHEN p > 0 THEN p ELSE n + p + 1 END;
    IF start < 1 OR start > n THEN
        RETURN NULL;
    END IF;
    RETURN nullif(substr(s, start, least(l, n - start + 1)), '');
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_substr(s text, pos numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT vorta_ora.ora_substr(s, pos, 2000000000) $$;

-- INSTR(s, sub [, position [, occurrence]]): the character position of the occurrence-th match
-- searching forwards from position, or backwards from the end when it is negative; 0 if none.
CREATE OR REPLACE FUNCTION vorta_ora.ora_instr(s text, sub text, pos numeric, occurrence numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    n int := length(s);
    p int := vorta_ora.ora_int(pos);
    occ numeric := trunc(occurrence);
    matches int := 0;
    i int;
    k int;
BEGIN
    IF s = '' OR sub = '' THEN
        RETURN NULL;
    END IF;
    IF occ < 1 THEN
        RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', occ;
    END IF;
    IF p = 0 THEN
        RETURN 0;
    END IF;
    IF p > 0 THEN
        i := p;
        WHILE i <= n LOOP
            k := strpos(substr(s, i), sub);
            EXIT WHEN k = 0;
            i := i + k - 1;
            matches := matches + 1;
            IF matches = occ THEN
                RETURN i;
            END IF;
            i := i + 1;
        END LOOP;
        RETURN 0;
    END IF;
    i := n + p + 1;
    WHILE i >= 1 LOOP
        IF substr(s, i, length(sub)) = sub THEN
            matches := matches + 1;
            IF matches = occ THEN
                RETURN i;
            END IF;
        END IF;
        i := i - 1;
    END LOOP;
    RETURN 0;
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_instr(s text, sub text, pos numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT vorta_ora.ora_instr(s, sub, pos, 1) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_instr(s text, sub text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN s = '' OR sub = '' THEN NULL ELSE strpos(s, sub) END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_length(s text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT length(nullif(s, '')) $$;

-- One character for one ('ß' stays 'ß'), letters beyond ASCII too.
CREATE OR REPLACE FUNCTION vorta_ora.ora_upper(s text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(upper(s), '') $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_lower(s text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(lower(s), '') $$;

-- The first letter of each run of letters and digits in capitals, the rest in small letters.
CREATE OR REPLACE FUNCTION vorta_ora.ora_initcap(s text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(initcap(s), '') $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_trim(s text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(btrim(s, ' '), '') $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_trim(s text, set text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(btrim(s, nullif(set, '')), '') $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_ltrim(s text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(ltrim(s, ' '), '') $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_ltrim(s text, set text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(ltrim(s, nullif(set, '')), '') $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_rtrim(s text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(rtrim(s, ' '), '') $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_rtrim(s text, set text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(rtrim(s, nullif(set, '')), '') $$;

-- LPAD/RPAD(s, n [, pad]): s cut or padded to n characters, and to the 4,000 bytes of a VARCHAR2.
CREATE OR REPLACE FUNCTION vorta_ora.ora_pad(s text, n numeric, pad text, left_side boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    width int;
    padded text;
BEGIN
    IF s IS NULL OR s = '' OR n IS NULL OR pad IS NULL OR pad = '' OR n < 1 THEN
        RETURN NULL;
    END IF;
    width := vorta_ora.ora_int(least(n, 4000));
    padded := CASE WHEN left_side THEN lpad(s, width, pad) ELSE rpad(s, width, pad) END;
    IF octet_length(padded) > 4000 THEN
        padded := vorta_ora.ora_cut_bytes(padded, 4000);
    END IF;
    RETURN nullif(padded, '');
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_lpad(s text, n numeric, pad text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_pad(s, n, pad, true) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_lpad(s text, n numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_pad(s, n, ' ', true) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_rpad(s text, n numeric, pad text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_pad(s, n, pad, false) $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_rpad(s text, n numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_pad(s, n, ' ', false) $$;

-- REPLACE(s, from [, to]): a NULL or missing `to` removes every `from`; a result longer than a
-- VARCHAR2 (and than s) is refused.
CREATE OR REPLACE FUNCTION vorta_ora.ora_replace(s text, from_text text, to_text text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    r text;
BEGIN
    IF s IS NULL OR s = '' THEN
        RETURN NULL;
    END IF;
    IF from_text IS NULL OR from_text = '' THEN
        RETURN s;
    END IF;
    r := replace(s, from_text, coalesce(to_text, ''));
    IF octet_length(r) > 4000 AND octet_length(r) > octet_length(s) THEN
        RAISE EXCEPTION 'ORA-01489: result of string concatenation is too long';
    END IF;
    RETURN nullif(r, '');
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_replace(s text, from_text text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_replace(s, from_text, NULL) $$;

-- CHR(n): the character of code point n. CHR(0) is Oracle's NUL character, a text of one
-- character; PostgreSQL's text holds no NUL, so U+FFFF (a noncharacter, never in text that is
-- interchanged) stands for it here, and the driver reads it back as NUL.
CREATE OR REPLACE FUNCTION vorta_ora.ora_chr(n numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    code numeric := trunc(n);
BEGIN
    IF code = 0 THEN
        RETURN chr(65535);
    END IF;
    IF code < 0 OR code > 1114111 OR code BETWEEN 55296 AND 57343 THEN
        RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', code;
    END IF;
    RETURN chr(code::integer);
END
$$;

-- ASCII(s): the code point of the first character (0 for the NUL character of CHR(0)).
CREATE OR REPLACE FUNCTION vorta_ora.ora_ascii(s text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE ascii(nullif(s, '')) WHEN 65535 THEN 0 ELSE ascii(nullif(s, '')) END
$$;

-- TRANSLATE(s, from, to): each character of `from` becomes the one at its place in `to`, or
-- goes away when `to` is shorter.
CREATE OR REPLACE FUNCTION vorta_ora.ora_translate(s text, from_text text, to_text text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT nullif(translate(nullif(s, ''), nullif(from_text, ''), nullif(to_text, '')), '')
$$;

-- A hierarchical query met a row that is its own ancestor (found_at: where the row's id was found
-- on the path, 0 when not): true, or ORA-01436.
CREATE OR REPLACE FUNCTION vorta_ora.ora_connect_by_loop(found_at numeric) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF found_at <> 0 THEN
        RAISE EXCEPTION 'ORA-01436: CONNECT BY loop in user data';
    END IF;
    RETURN true;
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_connect_by_loop(found_at integer) RETURNS boolean
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT vorta_ora.ora_connect_by_loop(found_at::numeric) $$;

-- The places of a hierarchy's rows in depth-first order, 1 to n, from their ranks: the rows are
-- ranked level by level, each level's rows in the order of their parents and each parent's
-- children in their own order, and parents[r] is the rank of the parent of the row of rank r
-- (0 for a root). Two passes, each row once: from the last rank up, how many places each row's
-- subtree takes; from the first down, each row takes the next free place in its parent's
-- subtree (a root the next one after the roots before it), its children the places after it.
CREATE OR REPLACE FUNCTION vorta_ora.ora_depth_first(parents bigint[]) RETURNS bigint[]
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    n integer := coalesce(cardinality(parents), 0);
    sizes bigint[] := array_fill(1::bigint, ARRAY[n]);
    places bigint[] := array_fill(0::bigint, ARRAY[n]);
    next_free bigint[] := array_fill(0::bigint, ARRAY[n]);
    next_root bigint := 1;
    p bigint;
BEGIN
    FOR r IN REVERSE n..1 LOOP
        p := parents[r];
        IF p > 0 THEN
            sizes[p] := sizes[p] + sizes[r];
        END IF;
    END LOOP;
    FOR r IN 1..n LOOP
        p := parents[r];
        IF p = 0 THEN
            places[r] := next_root;
            next_root := next_root + sizes[r];
        ELSE
            places[r] := next_free[p];
            next_free[p] := next_free[p] + sizes[r];
        END IF;
        next_free[r] := places[r] + 1;
    END LOOP;
    RETURN places;
END
$$;

-- ---- LIKE ranges --------------------------------------------------------------------------

-- The text every match of a LIKE pattern starts with: its characters up to the first wildcard
-- (% or _), the escape character taken away before the one it protects. These bounds are
-- computed for every row that drives an index range, so the usual case, a pattern without an
-- escape character, is an expression the planner inlines; only an escape needs the loop.
CREATE OR REPLACE FUNCTION vorta_ora.ora_like_prefix_escaped(pattern text, esc text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    prefix text := '';
    i int := 1;
    n int := length(pattern);
    c text;
BEGIN
    WHILE i <= n LOOP
        c := substr(pattern, i, 1);
        IF c = esc THEN
            EXIT WHEN i = n;
            prefix := prefix || substr(pattern, i + 1, 1);
            i := i + 2;
            CONTINUE;
        END IF;
        EXIT WHEN c = '%' OR c = '_';
        prefix := prefix || c;
        i := i + 1;
    END LOOP;
    RETURN prefix;
END
$$;

-- The prefix of a pattern without an escape character. It names its pattern once, so that the
-- planner writes it into the statement whatever the pattern's expression is (a function that
-- names an argument twice is taken in only when the argument is cheap).
CREATE OR REPLACE FUNCTION vorta_ora.ora_like_plain_prefix(pattern text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT substring(pattern FROM '^[^%_]*') $$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_like_prefix(pattern text, escape text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN coalesce(escape, '') = '' THEN vorta_ora.ora_like_plain_prefix(pattern)
                ELSE vorta_ora.ora_like_prefix_escaped(pattern, left(escape, 1)) END
$$;

-- The smallest text a match can be: the prefix ('' rather than NULL when there is none, so that
-- the range still holds every text).
CREATE OR REPLACE FUNCTION vorta_ora.ora_like_low(pattern text, escape text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN pattern IS NULL THEN NULL ELSE vorta_ora.ora_like_prefix(pattern, escape) END
$$;

-- Without an escape character each bound names its pattern once, through the plain prefix.
CREATE OR REPLACE FUNCTION vorta_ora.ora_like_low(pattern text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_like_plain_prefix(pattern) $$;

-- A text above every text that starts with the prefix, in code point order (COLLATE "C"): the
-- prefix without its trailing last code points, its last character's code raised by one (past
-- the surrogates, which are no characters); above every text (the last code point) when
-- nothing is left. PL/pgSQL: the planner never writes a strict SQL function with a CASE into the
-- statement, and called, a SQL function costs ten times as much (an executor for every call).
CREATE OR REPLACE FUNCTION vorta_ora.ora_text_above(prefix text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    last int;
BEGIN
    IF prefix = '' THEN
        RETURN chr(1114111);
    END IF;
    last := ascii(right(prefix, 1));
    RETURN left(prefix, -1) || chr(CASE WHEN last = 55295 THEN 57344 ELSE last + 1 END);
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_like_high(pattern text, escape text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN pattern IS NULL THEN NULL
                ELSE vorta_ora.ora_text_above(rtrim(vorta_ora.ora_like_prefix(pattern, escape), chr(1114111))) END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_like_high(pattern text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_text_above(rtrim(vorta_ora.ora_like_plain_prefix(pattern), chr(1114111)))
$$;

-- Whether the range holds only matches: the pattern is its prefix and one trailing %, with no
-- escape character in it. Plain SQL the planner reads into the statement, so that it estimates
-- the pattern itself rather than a call.
CREATE OR REPLACE FUNCTION vorta_ora.ora_like_exact(pattern text, escape text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT pattern ~ '^[^%_]*%$' AND (coalesce(escape, '') = '' OR strpos(pattern, escape) = 0)
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_like_exact(pattern text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pattern ~ '^[^%_]*%$' $$;
