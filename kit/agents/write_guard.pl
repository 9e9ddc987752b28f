use strict;
use warnings;
use JSON::PP;
use Cwd qw(realpath);
use File::Basename qw(dirname basename);

# The write guard of an agent run: the tool call on standard input, the folders
# the job may write as arguments. Exit 0 allows; exit 2 blocks with the reason
# on standard error. Any failure blocks.
my @allowed = @ARGV;

sub block {
    print STDERR "Dizezov: $_[0] - blocked";
    exit 2;
}

sub text_of {
    my ($value) = @_;
    return (defined $value && !ref $value) ? $value : undef;
}

sub slurp {
    my ($path) = @_;
    open(my $fh, '<:raw', $path) or return undef;
    local $/;
    my $bytes = <$fh>;
    close $fh;
    return defined $bytes ? $bytes : '';
}

# Where a file copy recorded in its folder's link record really leads, while
# the copy still holds the target's content.
sub recorded {
    my ($path) = @_;
    return undef unless -f $path;
    my $folder = dirname($path);
    my $record = slurp("$folder/.dizezov-links.json");
    return undef unless defined $record;
    my $map = eval { JSON::PP->new->decode($record) };
    return undef unless ref $map eq 'HASH';
    my $dest = text_of($map->{basename($path)});
    return undef unless defined $dest && $dest ne '';
    $dest = "$folder/$dest" unless $dest =~ m{^/};
    my ($mine, $theirs) = (slurp($path), slurp($dest));
    return undef unless defined $mine && defined $theirs && $mine eq $theirs;
    return $dest;
}

my $raw = do { local $/; <STDIN> };
my $call = eval { JSON::PP->new->decode(defined $raw ? $raw : '') };
block('unreadable tool call') if !$call || ref $call ne 'HASH';
my $input = ref $call->{tool_input} eq 'HASH' ? $call->{tool_input} : {};
my $p;
for my $key (qw(file_path notebook_path path)) {
    $p = text_of($input->{$key});
    last if defined $p;
}
block('no file path') if !defined $p || $p eq '';
block('a path with a NUL character') if $p =~ /\0/;
if ($p !~ m{^/}) {
    my $cwd = text_of($call->{cwd});
    $cwd = '' unless defined $cwd;
    block('a path with a NUL character') if $cwd =~ /\0/;
    $p = "$cwd/$p";
}

my $q = $p;
my @rest;
while (!-e $q) {
    block("$p is a dangling link") if -l $q;
    my $cut = rindex($q, '/');
    block("cannot resolve $p") if $cut < 0;
    my $name = substr($q, $cut + 1);
    my $parent = substr($q, 0, $cut);
    $parent = '/' if $parent eq '';
    last if $parent eq $q;
    unshift @rest, $name if $name ne '';
    $q = $parent;
}
if (grep { $_ eq '..' || $_ eq '.' } @rest) {
    print STDERR "Dizezov: $p - relative parts blocked";
    exit 2;
}

my $real = realpath($q);
block("cannot resolve $p") unless defined $real;
if (defined(my $dest = recorded($real))) {
    $real = realpath($dest);
    block("cannot resolve $p") unless defined $real;
}
my $full = join('/', $real, @rest);
$full =~ s{/+}{/}g;
$full =~ s{(.)/$}{$1};

for my $folder (@allowed) {
    exit 0 if $full eq $folder || index($full, "$folder/") == 0;
}
block("$full is outside the folders this job may write (" . join(', ', @allowed) . ')');
