#!/usr/bin/perl
# The plain default-rule join in a few lines of Perl, as a yardstick for zunvelo-cli:
# a cp932 file in, each line taken by the built-in Section, Header or Footer pattern
# standing alone, every other line joined to the running text, cp932 with CR LF out.
# Usage: perl-join.pl INPUT OUTPUT
use strict;
use warnings;
use Encode qw(decode encode);

my ($input, $output) = @ARGV;
die "usage: $0 INPUT OUTPUT\n" unless defined $output;
open(my $in, '<:raw', $input) or die "$input: $!\n";
my $text = decode('cp932', do { local $/; <$in> });
close($in);

my @records;
my $running = '';
for my $line (split /[\r\n]+/, $text) {
    next if $line eq '';
    if ($line =~ /^([0-9]+\.)+[0-9]? /
        || $line =~ /^(Vol\. [0-9]+ No\. |[0-9]+[^0-9]+[0-9]{4})$/
        || $line =~ /^\-\-[0-9]+/) {
        push @records, $running if $running ne '';
        push @records, $line;
        $running = '';
    } else {
        $running .= $line;
    }
}
push @records, $running;

open(my $out, '>:raw', $output) or die "$output: $!\n";
print $out encode('cp932', join('', map { "$_\r\n" } @records));
close($out) or die "$output: $!\n";
