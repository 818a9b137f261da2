# From the reports to the source: a message of the Analysis Report (or a
# line of its source listing), a place in the Cross Reference ("defined at
# line N of FILE", a unit's "in (FILE) is ... lines A-B", a file, a line
# reference) and a unit of the Call Tree. A double click or Return opens
# the source view there; the pointer is a hand over such places.
use strict;
use warnings;

our (%ReportText, $DEBUG, $RefDebug);

my $PathToken = qr{(?:/|\.\.\.[/\\]|[A-Za-z]:[/\\]|\\\\)\S*};
my $UnitKinds = qr/PROGRAM|SUBROUTINE|FUNCTION|MODULE|SUBMODULE|BLOCK ?DATA/i;

# What the line N of a report shown in TEXT holds.
sub AppReportLineGetter {
    my ($text) = @_;
    return sub {
        my ($n) = @_;
        return '' if !defined $n || $n < 1;
        return $text->get("$n.0", "$n.end");
    };
}

# The place in the sources that line LINE, column COL of report KEY leads
# to: {file, line, column, finding, from, to} (from and to: the columns
# of the part of the line that leads there), or undef. With QUICK the
# answer may say "yes" without the place (the pointer's test).
sub AppReportTargetAt {
    my ($key, $line, $col, $getline, $quick) = @_;
    return undef if !defined $line || $line < 1;
    my $text = $getline->($line);
    return AppReportTargetAnalysis($line, $text, $getline, $quick) if $key eq 'REPORT_ANALYSIS';
    return AppReportTargetXref($line, $col, $text, $getline) if $key eq 'REPORT_XREF';
    return AppReportTargetCallTree($text) if $key eq 'REPORT_CALLTREE';
    return undef;
}

sub AppReportTargetAnalysis {
    my ($line, $text, $getline, $quick) = @_;
    my $index = AppFindingAtLine($line);
    if (defined $index) {
        my $f = AppFindingGet($index);
        return undef if $f->{file} eq '';
        return {file => $f->{file}, line => $f->{line}, column => $f->{column}, finding => $index,
                from => 0, to => length $text};
    }
    # The source listing: "    12  code" lines under "Source listing of FILE:",
    # and the messages shown after them.
    return undef unless $text =~ /\A\s{0,5}(\d+)  / || $text =~ /\A {8}\*\*\* /;
    return {from => 0, to => length $text} if $quick;
    my $number;
    for (my $n = $line; $n >= 1; $n--) {
        my $above = $getline->($n);
        $number //= $1 if $above =~ /\A\s{0,5}(\d+)  /;
        if ($above =~ /\ASource listing of (.+):\z/) {
            return undef unless defined $number;
            return {file => AppFindingsPathResolve($1), line => $number, column => 0, from => 0, to => length $text};
        }
        last if $above eq 'Messages:';
    }
    return undef;
}

sub AppReportTargetXref {
    my ($line, $col, $text, $getline) = @_;
    my $whole = sub { my ($file, $n) = @_; return {file => AppFindingsPathResolve($file), line => $n, column => 0,
                                                    from => 0, to => length $text} };
    return $whole->($2, $1) if $text =~ /defined at line (\d+) of (\S.*?)\s*\z/i;
    if ($text =~ /defined at line (\d+)\s*\z/i) {
        my $n = $1;
        return $whole->($1, $n) if $getline->($line + 1) =~ /\A\s*of (\S.*?)\s*\z/;
    }
    if ($text =~ /\A\s*of (\S.*?)\s*\z/) {
        my $file = $1;
        return $whole->($file, $1) if $getline->($line - 1) =~ /defined at line (\d+)\s*\z/i;
    }
    return $whole->($1, $2) if $text =~ /\bin \((.+)\) is .*,\s*lines (\d+)-\d+/;
    if ($text =~ /\A\s*in ($PathToken)\s*\z/) {
        my $file = $1;
        return $whole->($file, $1) if $getline->($line + 1) =~ /\A\s*is .*,\s*lines (\d+)-\d+/;
    }
    if ($text =~ /\A\s*is .*,\s*lines (\d+)-\d+/) {
        my $n = $1;
        my $above = $getline->($line - 1);
        return $whole->($1, $n) if $above =~ /\A\s*in ($PathToken)\s*\z/;
    }
    if ($text =~ /\A  (?:$UnitKinds) (\S+)\s*\z/) {
        my $next = AppReportTargetXref($line + 1, 0, $getline->($line + 1), $getline);
        return $whole->($next->{file}, $next->{line}) if $next && $next->{file};
        return AppReportTargetUnit($1, 0, length $text);
    }
    return $whole->($1, 1) if $text =~ /\A\s*file ($PathToken)\s*\z/;
    return $whole->($1, 1) if $text =~ /\A\s*($PathToken)\s*\z/ && $getline->($line - 1) =~ /\A\s*file\s*\z/;
    return AppReportTargetXrefReference($line, $col, $text, $getline);
}

# A line reference under the pointer: "(FILE) 5-DEC", "22-USE" in a unit's
# table (that unit's file), "(UNIT) 67-SUB" among the calls of a routine.
sub AppReportTargetXrefReference {
    my ($line, $col, $text, $getline) = @_;
    while ($text =~ /(?:\(([^()\s]+)\) )?(\d+)-[A-Z]{3}\b/g) {
        my ($inside, $n, $from, $to) = ($1, $2, $-[0], $+[0]);
        next if $col < $from || $col >= $to;
        return {file => AppFindingsPathResolve($inside), line => $n, column => 0, from => $from, to => $to}
            if defined $inside && $inside =~ m{[/\\.]};
        if (defined $inside) {
            my $target = AppReportTargetUnit($inside, $from, $to);
            return $target ? {%$target, line => $n} : undef;
        }
        my $file = AppXrefUnitFileAbove($line, $getline);
        return $file ne '' ? {file => $file, line => $n, column => 0, from => $from, to => $to} : undef;
    }
    return undef;
}

# The file of the unit whose table holds LINE.
sub AppXrefUnitFileAbove {
    my ($line, $getline) = @_;
    for (my $n = $line - 1; $n >= 1; $n--) {
        my $text = $getline->($n);
        return AppFindingsPathResolve($1) if $text =~ /\bin \((.+)\) is /;
        return AppFindingsPathResolve($1) if $text =~ /\A\s*in ($PathToken)\s*\z/;
        return '' if $text =~ /\A\*\*\* |\A  \S/;
    }
    return '';
}

sub AppReportTargetCallTree {
    my ($text) = @_;
    return undef unless $text =~ /\A(\s*)([A-Za-z][\w\$]*)(?:\s|\z)/;
    return AppReportTargetUnit($2, length $1, length($1) + length $2);
}

# The place of a program unit: from the findings document, else from the
# Cross Reference's "in (FILE) is KIND NAME, lines A-B".
sub AppReportTargetUnit {
    my ($name, $from, $to) = @_;
    my ($unit) = AppFindingsUnitsGet($name);
    return {file => $unit->{file}, line => $unit->{line}, column => 0, from => $from, to => $to}
        if $unit && $unit->{file} ne '';
    my $xref = $ReportText{REPORT_XREF};
    return undef if !defined $xref || $xref eq '';
    if ($xref =~ /\bin (?:\(([^\n]+)\)|($PathToken))\s+is (?:$UnitKinds) \Q$name\E, lines (\d+)-\d+/i) {
        return {file => AppFindingsPathResolve(defined $1 ? $1 : $2), line => $3, column => 0,
                from => $from, to => $to};
    }
    return undef;
}

# Double click and Return go to the source; the pointer shows where that
# works, and the part of the line that leads there is marked.
sub AppReportGotoBind {
    my ($key, $viewport) = @_;
    my $rtn = 'AppReportGotoBind';
    $RefDebug->($rtn) if $DEBUG;
    my $text = GuiTextInner($viewport);
    my $getline = AppReportLineGetter($viewport);
    $viewport->tagConfigure('golink', -underline => 1);
    my $cursor = $text->cget(-cursor);
    my $last = '';
    $text->bind('<Motion>' => sub {
        my $e = $text->XEvent;
        my $index = $text->index('@' . $e->x . ',' . $e->y);
        return if $index eq $last;
        $last = $index;
        my ($line, $col) = split /\./, $index;
        my $target = AppReportTargetAt($key, $line, $col, $getline, 1);
        $viewport->tagRemove('golink', '1.0', 'end');
        if ($target) {
            $viewport->tagAdd('golink', "$line.$target->{from}", "$line.$target->{to}");
            $text->configure(-cursor => 'hand2');
        } else {
            $text->configure(-cursor => $cursor);
        }
    });
    $text->bind('<Leave>' => sub {
        $last = '';
        $viewport->tagRemove('golink', '1.0', 'end');
        $text->configure(-cursor => $cursor);
    });
    $text->bind('<Double-Button-1>' => sub {
        my $e = $text->XEvent;
        AppReportGoto($key, $viewport, $text->index('@' . $e->x . ',' . $e->y));
    });
    $text->bind('<Return>' => sub { AppReportGoto($key, $viewport, $text->index('insert')) });
    $text->bind('<KP_Enter>' => sub { AppReportGoto($key, $viewport, $text->index('insert')) });
    return;
}

sub AppReportGoto {
    my ($key, $viewport, $index) = @_;
    my $rtn = 'AppReportGoto';
    $RefDebug->($rtn) if $DEBUG;
    my ($line, $col) = split /\./, $index;
    my $target = AppReportTargetAt($key, $line, $col, AppReportLineGetter($viewport));
    return 0 unless $target && defined $target->{file} && $target->{file} ne '';
    AppSourceViewShow(%$target);
    return 1;
}
