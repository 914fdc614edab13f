-- Regular expressions with Oracle's REGEXP_* semantics on PostgreSQL's own (which take Oracle's
-- arguments): REGEXP_LIKE, REGEXP_SUBSTR, REGEXP_REPLACE, REGEXP_INSTR, REGEXP_COUNT. Positions
-- count characters from 1; match parameters i c n m x as Oracle reads them: by default '.' does
-- not match a newline and ^ $ match only at the ends of the text.

-- Oracle's match parameter -> PostgreSQL's flags (the last of i and c wins).
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_flags(match_parameter text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    caseless boolean := false;
    dot_all boolean := false;
    multiline boolean := false;
    extended boolean := false;
    c text;
    k int;
BEGIN
    FOR k IN 1 .. coalesce(length(match_parameter), 0) LOOP
        c := substr(match_parameter, k, 1);
        CASE c
            WHEN 'i' THEN caseless := true;
            WHEN 'c' THEN caseless := false;
            WHEN 'n' THEN dot_all := true;
            WHEN 'm' THEN multiline := true;
            WHEN 'x' THEN extended := true;
            ELSE RAISE EXCEPTION 'ORA-01760: illegal argument for function: match parameter ''%''', match_parameter;
        END CASE;
    END LOOP;
    RETURN CASE WHEN caseless THEN 'i' ELSE 'c' END
        || CASE WHEN dot_all AND multiline THEN 'w' WHEN dot_all THEN 's' WHEN multiline THEN 'n' ELSE 'p' END
        || CASE WHEN extended THEN 'x' ELSE '' END;
END
$$;

-- A whole-number argument of at least `minimum`, else ORA-01428.
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_count_arg(x numeric, minimum int) RETURNS integer
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF trunc(x) < minimum THEN
        RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', trunc(x);
    END IF;
    RETURN least(trunc(x), 1000000000)::integer;
END
$$;

-- Whether the pattern has fewer groups than the subexpression asked for: Oracle then gives NULL
-- (REGEXP_SUBSTR) or 0 (REGEXP_INSTR) where PostgreSQL gives the whole match. An empty
-- alternative with a group of its own makes the pattern's groups countable.
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_lacks_group(pattern text, match_parameter text, subexpression numeric)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT subexpression > 0 AND cardinality(regexp_match('', '(?:' || pattern || ')|()',
                                                          vorta_ora.ora_regexp_flags(match_parameter))) <= subexpression
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_like(s text, pattern text, match_parameter text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF s IS NULL OR s = '' OR pattern IS NULL OR pattern = '' THEN
        RETURN NULL;
    END IF;
    RETURN regexp_like(s, pattern, vorta_ora.ora_regexp_flags(match_parameter));
EXCEPTION WHEN invalid_regular_expression THEN
    RAISE EXCEPTION 'ORA-12722: regular expression internal error: %', SQLERRM;
END
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_like(s text, pattern text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_regexp_like(s, pattern, NULL) $$;

-- REGEXP_SUBSTR(s, pattern [, position [, occurrence [, match [, subexpression]]]])
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_substr(s text, pattern text, pos numeric, occurrence numeric,
                                                       match_parameter text, subexpression numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    grp int := vorta_ora.ora_regexp_count_arg(coalesce(subexpression, 0), 0);
BEGIN
    IF s IS NULL OR s = '' OR pattern IS NULL OR pattern = '' THEN
        RETURN NULL;
    END IF;
    IF grp > 9 THEN
        RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', grp;
    END IF;
    IF vorta_ora.ora_regexp_lacks_group(pattern, match_parameter, grp) THEN
        RETURN NULL;
    END IF;
    RETURN nullif(regexp_substr(s, pattern, vorta_ora.ora_regexp_count_arg(coalesce(pos, 1), 1),
                                vorta_ora.ora_regexp_count_arg(coalesce(occurrence, 1), 1),
                                vorta_ora.ora_regexp_flags(match_parameter), grp), '');
EXCEPTION WHEN invalid_regular_expression THEN
    RAISE EXCEPTION 'ORA-12722: regular expression internal error: %', SQLERRM;
END
$$;

-- REGEXP_REPLACE(s, pattern [, replacement [, position [, occurrence [, match]]]]): occurrence 0
-- replaces every match; \1 ... \9 in the replacement are the match's groups.
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_replace(s text, pattern text, replacement text, pos numeric,
                                                        occurrence numeric, match_parameter text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF s IS NULL OR s = '' THEN
        RETURN NULL;
    END IF;
    IF pattern IS NULL OR pattern = '' THEN
        RETURN s;
    END IF;
    RETURN nullif(regexp_replace(s, pattern, coalesce(replacement, ''),
                                 vorta_ora.ora_regexp_count_arg(coalesce(pos, 1), 1),
                                 vorta_ora.ora_regexp_count_arg(coalesce(occurrence, 0), 0),
                                 vorta_ora.ora_regexp_flags(match_parameter)), '');
EXCEPTION WHEN invalid_regular_expression THEN
    RAISE EXCEPTION 'ORA-12722: regular expression internal error: %', SQLERRM;
END
$$;

-- REGEXP_INSTR(s, pattern [, position [, occurrence [, return_option [, match [, subexpression]]]]])
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_instr(s text, pattern text, pos numeric, occurrence numeric,
                                                      return_option numeric, match_parameter text,
                                                      subexpression numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF s IS NULL OR s = '' OR pattern IS NULL OR pattern = '' THEN
        RETURN NULL;
    END IF;
    IF vorta_ora.ora_regexp_lacks_group(pattern, match_parameter, coalesce(subexpression, 0)) THEN
        RETURN 0;
    END IF;
    RETURN regexp_instr(s, pattern, vorta_ora.ora_regexp_count_arg(coalesce(pos, 1), 1),
                        vorta_ora.ora_regexp_count_arg(coalesce(occurrence, 1), 1),
                        least(vorta_ora.ora_regexp_count_arg(coalesce(return_option, 0), 0), 1),
                        vorta_ora.ora_regexp_flags(match_parameter),
                        vorta_ora.ora_regexp_count_arg(coalesce(subexpression, 0), 0));
EXCEPTION WHEN invalid_regular_expression THEN
    RAISE EXCEPTION 'ORA-12722: regular expression internal error: %', SQLERRM;
END
$$;

-- REGEXP_COUNT(s, pattern [, position [, match]])
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_count(s text, pattern text, pos numeric, match_parameter text)
RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF s IS NULL OR s = '' OR pattern IS NULL OR pattern = '' THEN
        RETURN NULL;
    END IF;
    RETURN regexp_count(s, pattern, vorta_ora.ora_regexp_count_arg(coalesce(pos, 1), 1),
                        vorta_ora.ora_regexp_flags(match_parameter));
EXCEPTION WHEN invalid_regular_expression THEN
    RAISE EXCEPTION 'ORA-12722: regular expression internal error: %', SQLERRM;
END
$$;

-- The shorter forms: the arguments left out take their defaults.
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_substr(s text, pattern text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_regexp_substr(s, pattern, 1, 1, NULL, 0) $$;
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_substr(s text, pattern text, pos numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_regexp_substr(s, pattern, pos, 1, NULL, 0) $$;
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_substr(s text, pattern text, pos numeric, occurrence numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_regexp_substr(s, pattern, pos, occurrence, NULL, 0) $$;
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_substr(s text, pattern text, pos numeric, occurrence numeric,
                                                       match_parameter text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_regexp_substr(s, pattern, pos, occurrence, match_parameter, 0)
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_replace(s text, pattern text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_regexp_replace(s, pattern, NULL, 1, 0, NULL) $$;
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_replace(s text, pattern text, replacement text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_regexp_replace(s, pattern, replacement, 1, 0, NULL) $$;
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_replace(s text, pattern text, replacement text, pos numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_regexp_replace(s, pattern, replacement, pos, 0, NULL) $$;
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_replace(s text, pattern text, replacement text, pos numeric,
                                                        occurrence numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_regexp_replace(s, pattern, replacement, pos, occurrence, NULL)
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_instr(s text, pattern text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_regexp_instr(s, pattern, 1, 1, 0, NULL, 0) $$;
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_instr(s text, pattern text, pos numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_regexp_instr(s, pattern, pos, 1, 0, NULL, 0) $$;
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_instr(s text, pattern text, pos numeric, occurrence numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_regexp_instr(s, pattern, pos, occurrence, 0, NULL, 0) $$;
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_instr(s text, pattern text, pos numeric, occurrence numeric,
                                                      return_option numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_regexp_instr(s, pattern, pos, occurrence, return_option, NULL, 0)
$$;
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_instr(s text, pattern text, pos numeric, occurrence numeric,
                                                      return_option numeric, match_parameter text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT vorta_ora.ora_regexp_instr(s, pattern, pos, occurrence, return_option, match_parameter, 0)
$$;

CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_count(s text, pattern text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_regexp_count(s, pattern, 1, NULL) $$;
CREATE OR REPLACE FUNCTION vorta_ora.ora_regexp_count(s text, pattern text, pos numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT vorta_ora.ora_regexp_count(s, pattern, pos, NULL) $$;
