-- Overloads for arguments of the other types: each function above is written once for its own
-- types (texts text, numbers numeric, dates timestamp); here it gets one more overload for every
-- combination in which some argument comes as the other type, converting as Oracle converts
-- implicitly: a number where a text is wanted is written as ora_num_char writes it, a text where
-- a number or a date is wanted is read by ora_num or ora_date. An untyped literal or NULL goes to
-- the text overload, as PostgreSQL resolves unknown arguments.
--
-- Each line: name, argument kinds, fewest arguments. Kinds: S text (or a number), N numeric (or
-- a text), D timestamp (or a text), T text only.
DO $$
DECLARE
    overload text;
    parts text[];
    fname text;
    kinds text;
    fewest int;
    result_type text;
    arity int;
    mask int;
    bit int;
    k int;
    kind text;
    alternable int[];
    types text[];
    args text[];
BEGIN
    FOREACH overload IN ARRAY ARRAY[
        'ora_add|NN|2', 'ora_sub|NN|2', 'ora_mul|NN|2', 'ora_div|NN|2', 'ora_neg|N|1',
        'ora_trunc_num|NN|1', 'ora_round_num|NN|1', 'ora_sign|N|1', 'ora_abs|N|1', 'ora_mod|NN|2',
        'ora_ceil|N|1', 'ora_floor|N|1', 'ora_power|NN|2', 'ora_sqrt|N|1',
        'ora_substr|SNN|2', 'ora_instr|SSNN|2', 'ora_length|S|1', 'ora_upper|S|1', 'ora_lower|S|1',
        'ora_initcap|S|1', 'ora_trim|SS|1', 'ora_ltrim|SS|1', 'ora_rtrim|SS|1', 'ora_lpad|SNS|2',
        'ora_rpad|SNS|2', 'ora_replace|SSS|2', 'ora_chr|N|1', 'ora_ascii|S|1', 'ora_translate|SSS|3',
        'ora_date_add|DN|2', 'ora_date_diff|DD|2', 'ora_trunc_date|DT|1', 'ora_round_date|DT|1',
        'ora_last_day|D|1', 'ora_add_months|DN|2', 'ora_months_between|DD|2', 'ora_extract|TD|2',
        'ora_next_day|DT|2',
        'ora_regexp_like|STT|2', 'ora_regexp_substr|STNNTN|2', 'ora_regexp_replace|STSNNT|2',
        'ora_regexp_instr|STNNNTN|2', 'ora_regexp_count|STNT|2']
    LOOP
        parts := string_to_array(overload, '|');
        fname := parts[1];
        kinds := parts[2];
        fewest := parts[3]::int;
        FOR arity IN fewest .. length(kinds) LOOP
            -- the result type of the function's own overload of this arity
            SELECT format_type(p.prorettype, NULL) INTO result_type
            FROM pg_proc p
            WHERE p.pronamespace = 'vorta_ora'::regnamespace AND p.proname = fname AND p.pronargs = arity
              AND array_to_string(p.proargtypes::regtype[]::text[], ',') = (
                  SELECT string_agg(CASE substr(kinds, i, 1) WHEN 'N' THEN 'numeric'
                                         WHEN 'D' THEN 'timestamp without time zone' ELSE 'text' END, ',' ORDER BY i)
                  FROM generate_series(1, arity) i);
            IF result_type IS NULL THEN
                RAISE EXCEPTION 'vorta_ora.%: no overload of % arguments to convert for', fname, arity;
            END IF;
            alternable := ARRAY(SELECT i FROM generate_series(1, arity) i WHERE substr(kinds, i, 1) <> 'T');
            FOR mask IN 1 .. (1 << cardinality(alternable)) - 1 LOOP
                types := '{}';
                args := '{}';
                FOR k IN 1 .. arity LOOP
                    kind := substr(kinds, k, 1);
                    bit := array_position(alternable, k);
                    IF bit IS NOT NULL AND (mask >> (bit - 1)) & 1 = 1 THEN
                        types := types || CASE kind WHEN 'S' THEN 'numeric' ELSE 'text' END;
                        args := args || format(CASE kind WHEN 'S' THEN 'vorta_ora.ora_num_char($%s)'
                                                         WHEN 'N' THEN 'vorta_ora.ora_num($%s)'
                                                         ELSE 'vorta_ora.ora_date($%s)' END, k);
                    ELSE
                        types := types || CASE kind WHEN 'N' THEN 'numeric' WHEN 'D' THEN 'timestamp' ELSE 'text' END;
                        args := args || format('$%s', k);
                    END IF;
                END LOOP;
                EXECUTE format('CREATE OR REPLACE FUNCTION vorta_ora.%I(%s) RETURNS %s LANGUAGE sql STABLE '
                               'PARALLEL SAFE AS %L',
                               fname, array_to_string(types, ', '), result_type,
                               format('SELECT vorta_ora.%I(%s)', fname, array_to_string(args, ', ')));
            END LOOP;
        END LOOP;
    END LOOP;
END
$$;
